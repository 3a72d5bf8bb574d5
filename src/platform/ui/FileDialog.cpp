#include "platform/ui/FileDialog.h"

#include "platform/ui/ControlName.h"
#include "platform/ui/WaitIndicators.h"

#include <QFileDialog>
#include <QStringList>

namespace {

TFileDialogAnswer &Answer()
{
    static TFileDialogAnswer answer;
    return answer;
}

} // namespace

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        entries << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty() && entries.isEmpty())
        entries << parts.last().trimmed();  // a bare pattern
    return entries.join(QStringLiteral(";;"));
}

QString ExecuteFileDialog(QWidget *parent, const TFileDialogRequest &request)
{
    PutAwayWaitIndicators();
    if (Answer())
        return Answer()(request);
    QFileDialog dialog(parent, request.Title, request.InitialDir, QtFileFilter(request.Filter));
    SetControlName(&dialog, QStringLiteral("FileDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (request.Kind == TFileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The caller asks about overwriting if it must.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (!request.FileName.isEmpty())
        dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

TFileDialogAnswer SetFileDialogAnswer(TFileDialogAnswer answer)
{
    TFileDialogAnswer previous = std::move(Answer());
    Answer() = std::move(answer);
    return previous;
}

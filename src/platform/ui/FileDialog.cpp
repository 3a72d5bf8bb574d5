#include "platform/ui/FileDialog.h"

#include "platform/ui/ControlName.h"
#include "platform/ui/WaitIndicators.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <QTimer>
#include <QTreeView>

namespace {

// Qt's list of files writes sizes and dates in the machine's language
// (QLocale::system()); the program shows them in its own, the default locale.
class TLocalFileModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role == Qt::DisplayRole && files && (index.column() == kSize || index.column() == kDate)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDate)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (!files->isDir(source))
                return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }

    static constexpr int kSize = 1;
    static constexpr int kType = 2;
    static constexpr int kDate = 3;
};

// Once the dialog is shown, each column of its detailed list is at least as
// wide as its heading (the date's also as a date, the type's as the types
// listed, which arrive after the dialog is shown), and the dialog widens, as
// far as the screen allows, until the list holds them side by side.
class TFitColumnsOnShow : public QObject
{
public:
    TFitColumnsOnShow(QFileDialog *dialog, QTreeView *list) : QObject(dialog), m_dialog(dialog), m_list(list)
    {
        dialog->installEventFilter(this);
        m_refit.setSingleShot(true);
        connect(&m_refit, &QTimer::timeout, this, [this] { Fit(); });
        connect(list->model(), &QAbstractItemModel::rowsInserted, this, [this] {
            if (m_done)
                m_refit.start(0);
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_dialog && event->type() == QEvent::Show && !m_done) {
            m_done = true;
            Fit();
        }
        return false;
    }

private:
    void Fit()
    {
        QHeaderView *header = m_list->header();
        const int margin = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
        const QString longDate = QLocale().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59)), QLocale::ShortFormat);
        int needed = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            int width = std::max(header->sectionSize(c), header->sectionSizeHint(c));
            if (c == TLocalFileModel::kDate)
                width = std::max(width, m_list->fontMetrics().horizontalAdvance(longDate) + margin);
            if (c == TLocalFileModel::kType) {
                m_list->resizeColumnToContents(c);
                width = std::max(width, header->sectionSize(c));
            }
            header->resizeSection(c, width);
            needed += width;
        }
        // The places beside the list ("Computador") are shown whole too.
        auto *places = m_dialog->findChild<QListView *>(QStringLiteral("sidebar"));
        auto *splitter = m_dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
        int placesWidth = 0;
        if (places && splitter && splitter->count() == 2 && places->model()) {
            placesWidth = std::max(places->width(), places->sizeHintForColumn(0) + 2 * places->frameWidth()
                                                        + places->verticalScrollBar()->sizeHint().width());
            needed += placesWidth - places->width();
        }
        int width = m_dialog->width() + std::max(0, needed - m_list->width());
        if (QScreen *screen = m_dialog->screen())
            width = std::min(width, screen->availableGeometry().width()
                                        - (m_dialog->frameGeometry().width() - m_dialog->width()));
        if (width > m_dialog->width())
            m_dialog->resize(width, m_dialog->height());
        if (placesWidth > 0) {
            const QList<int> sizes = splitter->sizes();
            splitter->setSizes({placesWidth, std::max(0, sizes.value(0) + sizes.value(1) - placesWidth)});
        }
    }

    QFileDialog *m_dialog;
    QTreeView *m_list;
    QTimer m_refit;
    bool m_done = false;
};

// Qt adds its default suffix only to a name without a dot ("Despesas
// 01.2024" keeps none), and asks about replacing the name as typed: the
// suffix is added to the name first, so the question is about the file
// that will be written.
class TSuffixedFileDialog : public QFileDialog
{
public:
    TSuffixedFileDialog(QWidget *parent, const QString &caption, const QString &dir, const QString &filter,
                        const QString &suffix)
        : QFileDialog(parent, caption, dir, filter), m_suffix(suffix)
    {
    }

protected:
    void accept() override
    {
        const QString chosen = selectedFiles().value(0);
        if (!m_suffix.isEmpty() && !chosen.isEmpty() && !QFileInfo(chosen).isDir()
            && !chosen.endsWith(m_suffix, Qt::CaseInsensitive))
            if (auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                name->setText(chosen + m_suffix);
        QFileDialog::accept();
    }

private:
    QString m_suffix;
};

// Qt's dialog in the program's language throughout, and wide enough to
// show its columns.
void PrepareQtDialog(QFileDialog &dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setProxyModel(new TLocalFileModel(&dialog));
    if (auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView")))
        new TFitColumnsOnShow(&dialog, list);
}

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
    TSuffixedFileDialog dialog(parent, request.Title, request.InitialDir, QtFileFilter(request.Filter),
                               request.Kind == TFileDialogKind::Save ? request.Suffix : QString());
    SetControlName(&dialog, QStringLiteral("FileDialog"));
    PrepareQtDialog(dialog);
    if (request.Kind == TFileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.ConfirmOverwrite);
    } else if (request.Kind == TFileDialogKind::Folder) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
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

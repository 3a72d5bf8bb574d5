/*
 * Installs Qt's Brazilian Portuguese catalogue when one loads, together with a small translator
 * written in code that fills its gaps, and removes both again on destruction.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

// Texts of Qt's that its Brazilian translation lacks: the type of a folder
// or drive in the file dialog's list.
class TTraducoesFaltantes : public QTranslator
{
public:
    // Loads no file, so it reports itself as non-empty by hand.
    bool isEmpty() const override { return false; }

    // A null string means no answer, and Qt then falls back to an earlier translator or to the
    // source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        if (qstrcmp(sourceText, "Folder") == 0 || qstrcmp(sourceText, "File Folder") == 0)
            return QStringLiteral("Pasta");
        if (qstrcmp(sourceText, "Drive") == 0)
            return QStringLiteral("Unidade");
        return QString();
    }
};

} // namespace

QtTranslations::QtTranslations()
{
    FFaltantes = std::make_unique<TTraducoesFaltantes>();
    auto translator = std::make_unique<QTranslator>();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString &folder : folders) {
        // Qt builds the file name from these parts, such as qtbase_pt_BR.qm, and tries broader
        // language names as well.
        if (translator->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            // If installing fails, the loaded translator is freed at the end of the constructor
            // and Loaded stays false.
            if (QCoreApplication::installTranslator(translator.get()))
                FTranslator = std::move(translator);
            // Stops at the first folder whose file loads, even when installing it failed.
            break;
        }
    }
    // Installed last, so searched first; it answers only for what Qt's lacks.
    QCoreApplication::installTranslator(FFaltantes.get());
}

QtTranslations::~QtTranslations()
{
    if (FTranslator)
        QCoreApplication::removeTranslator(FTranslator.get());
    QCoreApplication::removeTranslator(FFaltantes.get());
}

QString QtTranslations::FileName() const
{
    return FTranslator ? FTranslator->filePath() : QString();
}

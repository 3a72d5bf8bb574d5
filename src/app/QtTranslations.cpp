#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QtTranslations::QtTranslations()
{
    auto translator = std::make_unique<QTranslator>();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    const QString folders[] = {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                               QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString &folder : folders) {
        if (translator->load(brasil, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            if (QCoreApplication::installTranslator(translator.get()))
                m_translator = std::move(translator);
            return;
        }
    }
}

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QString QtTranslations::FileName() const
{
    return m_translator ? m_translator->filePath() : QString();
}

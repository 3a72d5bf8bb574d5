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
                FTranslator = std::move(translator);
            return;
        }
    }
}

QtTranslations::~QtTranslations()
{
    if (FTranslator)
        QCoreApplication::removeTranslator(FTranslator.get());
}

QString QtTranslations::FileName() const
{
    return FTranslator ? FTranslator->filePath() : QString();
}

#pragma once
// Qt's own texts in Brazilian Portuguese: the file dialogs' labels and
// buttons, the standard buttons of message boxes and the context menus of
// the edits and grids come from Qt, in English unless its translations are
// installed in the application. The few texts Qt's translation lacks are
// supplied by the program itself.

#include <QString>
#include <memory>

class QTranslator;

class QtTranslations
{
public:
    // Installs Qt's Brazilian Portuguese translations when they are found
    // (Qt's translations folder, then a "translations" folder beside the
    // executable); without them Qt's texts stay in English.
    QtTranslations();
    // Removes them again.
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    bool Loaded() const { return FTranslator != nullptr; }
    // The translation file in use; empty when none was found.
    QString FileName() const;

private:
    std::unique_ptr<QTranslator> FTranslator;
    // The few texts Qt's translation lacks (a folder's type in the file dialog).
    std::unique_ptr<QTranslator> FFaltantes;
};

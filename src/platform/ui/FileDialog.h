#pragma once
// The file dialogs of the program: Qt's own dialog (never the desktop's
// native one, so it looks and behaves alike everywhere and tests can reach
// it), modal, with a title and a filter in the platform's form
// "Description|*.ext|Other|*.a;*.b". Its list writes sizes and dates in the
// program's own formats, whatever the machine's language, and it opens wide
// enough to show its columns. Tests install an answer instead.

#include <QString>
#include <functional>

class QWidget;

enum class TFileDialogKind { Open, Save, Folder };

struct TFileDialogRequest
{
    TFileDialogKind Kind = TFileDialogKind::Open;
    QString Title;
    QString Filter;      // "Arquivos de Exportação|*.xml"
    QString InitialDir;  // "" for the dialog's own choice
    QString FileName;    // proposed name
    bool ConfirmOverwrite = false;  // Save: the dialog asks before an existing file is replaced
    QString Suffix;      // Save: ".pdf": added to a name that lacks it, before that question
};

// The filter as Qt writes it: "Arquivos de Exportação (*.xml)", entries
// joined with ";;".
QString QtFileFilter(const QString &filter);

// The chosen file, or "" when the user cancelled. Open asks for an
// existing file; Save for any name (the caller decides about overwriting,
// unless it asks the dialog to); Folder for an existing folder.
QString ExecuteFileDialog(QWidget *parent, const TFileDialogRequest &request);

// Test support: while an answer is set, no dialog is shown; the answer
// receives each request and returns the file ("" for a cancel).
using TFileDialogAnswer = std::function<QString(const TFileDialogRequest &)>;
TFileDialogAnswer SetFileDialogAnswer(TFileDialogAnswer answer);  // returns the previous one

/*
 * Binds a line edit to one field through a TFieldDataLink whose callback is DataChange, which
 * loads the field's text into the edit, while TextChanged writes edits back to the field. Two
 * flags break the loop between them. m_loading marks text set by DataChange, so textChanged does
 * not write it back. m_writing marks a write under way, so a data-set notification it triggers
 * does not overwrite the edit.
 */
#include "platform/ui/DBEdit.h"

#include "platform/db/DataSet.h"
#include "platform/os/Application.h"
#include "platform/ui/EditMask.h"

#include <QFocusEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

TDBEdit::TDBEdit(QWidget *parent)
    : QLineEdit(parent), m_link([this] { DataChange(); })
{
    OnEvent(this, &QLineEdit::textEdited, this, [this] { TextChanged(true); });
    OnEvent(this, &QLineEdit::textChanged, this, [this] { TextChanged(false); });
}

TDBEdit::~TDBEdit()
{
    // The link lets go of the data set without calling back into this control.
}

void TDBEdit::DataChange()
{
    if (m_writing)
        return;
    const TField *field = m_link.Field();
    m_loading = true;
    // Integer field kinds get a validator allowing at most nine digits; it is made once and
    // deleted when the field is of another kind.
    const bool integer = field && (field->DataType == ftSmallint || field->DataType == ftInteger
                                   || field->DataType == ftWord || field->DataType == ftLargeint
                                   || field->DataType == ftAutoInc);
    if (integer && !validator())
        setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), this));
    else if (!integer && validator()) {
        delete validator();
        setValidator(nullptr);
    }
    setText(field ? field->AsString() : QString());
    m_loading = false;
}

void TDBEdit::TextChanged(bool typed)
{
    if (m_loading || m_writing)
        return;
    // Entering edit state notifies the data set's controls, this one too:
    // the typed text must not give way to the field's old value.
    m_writing = true;
    // The guard clears m_writing on every return path below, the early returns included.
    struct Reset
    {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_writing};
    if (typed) {
        if (!m_link.Edit())
            return;
    } else if (!m_link.Editing() || !m_link.Field()) {
        return;
    }
    TField *field = m_link.Field();
    // With an edit mask, the field receives the text from EditMaskText rather than the raw text().
    const QString value = EditMask(this).isEmpty() ? text() : EditMaskText(this);
    if (field->AsString() != value)
        field->setAsString(value);
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    if (OnExit && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        Application.HandleEvent(this, [this] { OnExit(); });
}

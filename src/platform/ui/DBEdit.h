#pragma once
// A data-aware edit: shows one field of the data set's current row and
// writes what the user types into it. Typing puts the data set into edit
// state (insert state when it has no row); a text the program sets is
// written only while the data set is already editing, and otherwise gives
// way to the field's value at the next change of the data set. An integer
// field takes digits only. With an edit mask (EditMask.h) the field gets
// the mask's text, blanks kept.

#include "platform/ui/FieldDataLink.h"

#include <QLineEdit>
#include <QString>
#include <functional>

class TDataSet;
class TField;

class TDBEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TDBEdit(QWidget *parent = nullptr);
    ~TDBEdit() override;

    TDataSet *DataSet() const { return m_link.DataSet(); }
    void setDataSet(TDataSet *dataSet) { m_link.setDataSet(dataSet); }
    QString DataField() const { return m_link.DataField(); }
    void setDataField(const QString &fieldName) { m_link.setDataField(fieldName); }
    TField *Field() const { return m_link.Field(); }

    // Empties the edit (and the field, when the data set is editing).
    void Clear() { clear(); }

    // The focus left the edit for another control of the window (not when
    // the window itself lost the focus, as when a dialog opens over it).
    std::function<void()> OnExit;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void DataChange();
    void TextChanged(bool typed);

    TFieldDataLink m_link;
    bool m_loading = false;
    bool m_writing = false;
};

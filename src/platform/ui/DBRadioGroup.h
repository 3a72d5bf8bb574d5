#pragma once
// A data-aware radio group: one button per item, the button whose value
// equals the field of the data set's current row checked (none when no
// value matches). The user's choice puts the data set into edit state
// (insert state when it has no row) and writes the chosen item's value.
// Each item's value is its entry in Values, or its caption when Values
// has no entry for it.

#include "platform/ui/FieldDataLink.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QButtonGroup;
class QRadioButton;
class QVBoxLayout;
class TDataSet;
class TField;

class TDBRadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit TDBRadioGroup(QWidget *parent = nullptr);
    ~TDBRadioGroup() override;

    TDataSet *DataSet() const { return m_link.DataSet(); }
    void setDataSet(TDataSet *dataSet) { m_link.setDataSet(dataSet); }
    QString DataField() const { return m_link.DataField(); }
    void setDataField(const QString &fieldName) { m_link.setDataField(fieldName); }
    TField *Field() const { return m_link.Field(); }

    QStringList Items() const { return m_items; }
    void setItems(const QStringList &items);
    QStringList Values() const { return m_values; }
    void setValues(const QStringList &values);

    // The checked item (-1 for none) and the value the group shows.
    int ItemIndex() const;
    QString Value() const { return m_value; }
    QRadioButton *Button(int index) const { return m_buttons.value(index); }

    // After the value changed, by the user's choice or by the data.
    std::function<void()> OnChange;

private:
    QString ItemValue(int index) const;
    void DataChange();
    void ShowValue(const QString &value);
    void ButtonClicked(int index);

    TFieldDataLink m_link;
    QStringList m_items;
    QStringList m_values;
    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    QVBoxLayout *m_layout;
    QString m_value;
    bool m_writing = false;
};

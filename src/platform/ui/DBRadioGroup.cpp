/*
 * Sits between a field data link and a group of radio buttons. Data changes arrive through the
 * link's callback in DataChange, which checks the matching button and records the value. Clicks
 * arrive through idClicked in ButtonClicked, which writes the chosen value into the field.
 * m_writing makes DataChange ignore the link's callbacks during the control's own write, and
 * m_value keeps the last value shown, so OnChange fires only when it differs.
 */
#include "platform/ui/DBRadioGroup.h"

#include "platform/db/DataSet.h"
#include "platform/os/Application.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TDBRadioGroup::TDBRadioGroup(QWidget *parent)
    : QGroupBox(parent)
    , m_link([this] { DataChange(); })
    , m_group(new QButtonGroup(this))
    , m_layout(new QVBoxLayout(this))
{
    OnEvent(m_group, &QButtonGroup::idClicked, this, [this](int id) { ButtonClicked(id); });
}

TDBRadioGroup::~TDBRadioGroup()
{
    // The link lets go of the data set without calling back into this control.
}

void TDBRadioGroup::setItems(const QStringList &items)
{
    // Deleting a button also takes it out of the layout and the button group.
    for (QRadioButton *button : m_buttons)
        delete button;
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items[i], this);
        button->setObjectName(objectName() + QStringLiteral("Item%1").arg(i));
        button->setAccessibleName(items[i]);
        // The button's id is its item index, so idClicked hands ButtonClicked the index directly.
        m_group->addButton(button, i);
        m_layout->addWidget(button);
        m_buttons.append(button);
    }
    // Shows the current value again on the new buttons.
    ShowValue(m_value);
}

void TDBRadioGroup::setValues(const QStringList &values)
{
    m_values = values;
    DataChange();
}

QString TDBRadioGroup::ItemValue(int index) const
{
    // With Items {"Yes","No","Maybe"} and Values {"Y","N"}, indexes 0 and 1 give "Y" and "N", and
    // index 2 falls back to its caption "Maybe".
    return index < m_values.size() ? m_values[index] : m_items.value(index);
}

int TDBRadioGroup::ItemIndex() const
{
    return m_group->checkedId();
}

void TDBRadioGroup::DataChange()
{
    if (m_writing)
        return;
    const TField *field = m_link.Field();
    // Without a field the value is empty, so no button is checked unless an item's value is empty.
    const QString value = field ? field->AsString() : QString();
    ShowValue(value);
    if (value != m_value) {
        m_value = value;
        if (OnChange)
            OnChange();
    }
}

void TDBRadioGroup::ShowValue(const QString &value)
{
    // With duplicate values the first matching item is the one checked.
    int index = -1;
    for (int i = 0; i < m_items.size() && index < 0; ++i)
        if (ItemValue(i) == value)
            index = i;
    // An exclusive group cannot uncheck its last checked button.
    m_group->setExclusive(false);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == index);
    m_group->setExclusive(true);
}

void TDBRadioGroup::ButtonClicked(int index)
{
    const QString value = ItemValue(index);
    bool written = false;
    m_writing = true;
    try {
        // If the write throws, m_writing is cleared and the buttons show the last known value
        // again before the error goes on, so later data changes are still handled.
        if (m_link.Edit()) {
            TField *field = m_link.Field();
            // The field is set only when it differs, though the choice still counts as written.
            if (field->AsString() != value)
                field->setAsString(value);
            written = true;
        }
    } catch (...) {
        m_writing = false;
        ShowValue(m_value);
        throw;
    }
    m_writing = false;
    if (!written) {
        ShowValue(m_value);  // nothing to write into: the choice does not stay
        return;
    }
    if (value != m_value) {
        m_value = value;
        if (OnChange)
            OnChange();
    }
}

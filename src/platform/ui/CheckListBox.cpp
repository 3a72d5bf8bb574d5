/*
 * Keeps a list of checkable items and reports only the user's tick changes. AddItem and setChecked
 * raise m_settingByProgram around their own check-state writes, so the itemChanged handler set up
 * in the constructor skips them and calls OnClickCheck for every other change.
 */
#include "platform/ui/CheckListBox.h"

#include "platform/os/Application.h"

TCheckListBox::TCheckListBox(QWidget *parent)
    : QListWidget(parent)
{
    OnEvent(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!m_settingByProgram && OnClickCheck)
            OnClickCheck(row(item));
    });
}

int TCheckListBox::AddItem(const QString &caption)
{
    // Setting the check state emits itemChanged, and the flag keeps that from reaching
    // OnClickCheck.
    m_settingByProgram = true;
    auto *item = new QListWidgetItem(caption, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    m_settingByProgram = false;
    // The new item is appended last, so the third item added returns 2.
    return count() - 1;
}

void TCheckListBox::Clear()
{
    clear();
}

QStringList TCheckListBox::Items() const
{
    QStringList captions;
    for (int i = 0; i < count(); ++i)
        captions << item(i)->text();
    return captions;
}

bool TCheckListBox::Checked(int index) const
{
    const QListWidgetItem *it = item(index);
    return it && it->checkState() == Qt::Checked;
}

void TCheckListBox::setChecked(int index, bool checked)
{
    QListWidgetItem *it = item(index);
    if (!it)
        return;
    m_settingByProgram = true;
    it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_settingByProgram = false;
}

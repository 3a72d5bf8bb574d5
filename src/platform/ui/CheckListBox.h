#pragma once
// A check-list box: a list of items, each with its own tick.
//
// Count, AddItem, Clear and Checked are also invokable through Qt's object
// model, so that a library without widgets (the chart-of-accounts rules)
// can fill and read the box it is handed, recognising it by class name.

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>

class TCheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TCheckListBox(QWidget *parent = nullptr);

    Q_INVOKABLE int Count() const { return count(); }
    // Appends an unticked item; returns its index.
    Q_INVOKABLE int AddItem(const QString &caption);
    Q_INVOKABLE void Clear();
    QStringList Items() const;

    // An index out of range reads as unticked and is ignored when set.
    Q_INVOKABLE bool Checked(int index) const;
    void setChecked(int index, bool checked);

    // After the user ticked or unticked an item (not after setChecked).
    std::function<void(int index)> OnClickCheck;

private:
    bool m_settingByProgram = false;
};

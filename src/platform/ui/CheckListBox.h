#pragma once
// A check-list box: a list of items, each with its own tick.

#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>

class TCheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TCheckListBox(QWidget *parent = nullptr);

    int Count() const { return count(); }
    // Appends an unticked item; returns its index.
    int AddItem(const QString &caption);
    void Clear();
    QStringList Items() const;

    // An index out of range reads as unticked and is ignored when set.
    bool Checked(int index) const;
    void setChecked(int index, bool checked);

    // After the user ticked or unticked an item (not after setChecked).
    std::function<void(int index)> OnClickCheck;

private:
    bool m_settingByProgram = false;
};

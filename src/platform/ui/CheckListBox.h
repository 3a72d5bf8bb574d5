#pragma once
// A list whose items each carry a tick box (the platform's check-list box).
// An item's index is its position; ticking is the user's or the program's.
//
// The operations the rules objects call are invokable through Qt's object
// model, so that a library without widgets can fill and read the control
// it is handed (it recognises it by class name, "TCheckListBox").

#include <QListWidget>
#include <QString>
#include <QStringList>

class TCheckListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit TCheckListBox(QWidget *parent = nullptr);

    // Removes every item.
    Q_INVOKABLE void Clear();
    // Adds an unticked item at the end.
    Q_INVOKABLE void AddItem(const QString &caption);
    Q_INVOKABLE int Count() const;
    // False for an index outside the list.
    Q_INVOKABLE bool Checked(int index) const;
    void setChecked(int index, bool checked);

    QString Item(int index) const;  // "" outside the list
    QStringList Items() const;
};

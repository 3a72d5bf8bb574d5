#include "platform/ui/ComboBox.h"

#include "platform/ui/ControlName.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class TComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit TComboBoxAccessible(TComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    TComboBox *box() const { return static_cast<TComboBox *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            const QString own = box()->accessibleName();
            return own.isEmpty() ? NamingText(box()) : own;
        }
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }

    // The list of items is the one child, open or not.
    int childCount() const override { return 1; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        st.expandable = true;
        st.expanded = box()->view()->isVisible();
        st.editable = box()->isEditable();
        return st;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &name) override
    {
        if (name == showMenuAction() || name == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *ComboBoxAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TComboBox"))
        if (auto *box = qobject_cast<TComboBox *>(object))
            return new TComboBoxAccessible(box);
    return nullptr;
}

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    static const bool accessible = (QAccessible::installFactory(&ComboBoxAccessibleFactory), true);
    Q_UNUSED(accessible);
}

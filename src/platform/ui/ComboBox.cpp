/*
 * Gives TComboBox an accessibility interface and keeps its list's selection on the chosen item.
 * The constructor installs, once per process, a factory that answers only for TComboBox objects.
 * The interface it builds names the box by its chosen text, or else by its accessible name or
 * NamingText, and adds the naming widget as a Label relation. It also exposes the item view as its
 * single child and opens or closes the popup on the show-menu and press actions. A slot on
 * currentIndexChanged copies each index change into the view's selection model.
 */
#include "platform/ui/ComboBox.h"

#include "platform/ui/ControlName.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

class TComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit TComboBoxAccessible(TComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    TComboBox *box() const { return static_cast<TComboBox *>(widget()); }
    // An editable box reads its line edit, whose typed text may match no item; otherwise it reads
    // the current item's text.
    QString chosen() const { return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText(); }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            // A text of blanks alone counts as nothing chosen, so the name falls back to the box's
            // own accessible name and then to the naming text.
            if (!chosen().trimmed().isEmpty())
                return chosen();
            const QString own = box()->accessibleName();
            return own.isEmpty() ? NamingText(box()) : own;
        }
        if (t == QAccessible::Value)
            return chosen();
        return QAccessibleWidget::text(t);
    }

    // The label is reached from the box, wherever on the window it is.
    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override
    {
        auto found = QAccessibleWidget::relations(match);
        QWidget *naming = NamingWidget(box());
        if (!(match & QAccessible::Label) || !naming || NamingText(box()).isEmpty())
            return found;
        // The label relation is added at most once: when the base class already reports the same
        // widget as label, the list is returned unchanged.
        for (const auto &[other, relation] : found)
            if (relation == QAccessible::Label && other->object() == naming)
                return found;
        if (QAccessibleInterface *label = QAccessible::queryAccessibleInterface(naming))
            found.append({label, QAccessible::Label});
        return found;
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
        // Expanded follows the visibility of the popup's view, the same test doAction uses to
        // choose between hiding and showing.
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
    // The class-name check filters first, and qobject_cast then confirms the type that the
    // static_cast in box() relies on.
    if (className == QLatin1String("TComboBox"))
        if (auto *box = qobject_cast<TComboBox *>(object))
            return new TComboBoxAccessible(box);
    return nullptr;
}

} // namespace

TComboBox::TComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // The comma expression installs the factory only when the first TComboBox is built; later
    // constructions find the static already initialised.
    static const bool accessible = (QAccessible::installFactory(&ComboBoxAccessibleFactory), true);
    Q_UNUSED(accessible);
    // Qt moves the list's selection only when the list is opened.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        QItemSelectionModel *selection = view()->selectionModel();
        if (!selection)
            return;
        // An index of -1, meaning nothing is chosen or the box is empty, clears the selection
        // instead of asking the model for an invalid row.
        if (index < 0)
            selection->clear();
        else
            selection->setCurrentIndex(model()->index(index, modelColumn(), rootModelIndex()),
                                       QItemSelectionModel::ClearAndSelect);
    });
}

// The check-list box and the pick lists of a grid's columns, offscreen:
// what the program does with them and what a library without widgets
// reaches through Qt's object model.

#include "platform/ui/CheckListBox.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBGridPickList.h"

#include <gtest/gtest.h>

#include <QMetaObject>

TEST(CheckListBox, ItemsAndTheirTicks)
{
    TCheckListBox lista;
    lista.setObjectName(QStringLiteral("chkGrupos"));
    lista.setAccessibleName(QStringLiteral("chkGrupos"));
    EXPECT_EQ(lista.Count(), 0);

    // Duplicate texts are kept as separate items, and a new item starts unticked.
    lista.AddItem(QStringLiteral("Saúde (R.Próprios-15%)"));
    lista.AddItem(QStringLiteral("COVID-19"));
    lista.AddItem(QStringLiteral("COVID-19"));
    EXPECT_EQ(lista.Count(), 3);
    EXPECT_EQ(lista.Items(), (QStringList{QStringLiteral("Saúde (R.Próprios-15%)"), QStringLiteral("COVID-19"),
                                          QStringLiteral("COVID-19")}));
    EXPECT_FALSE(lista.Checked(0));

    lista.setChecked(2, true);
    EXPECT_FALSE(lista.Checked(1));
    EXPECT_TRUE(lista.Checked(2));
    // The user ticks by the item's check state.
    lista.item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(lista.Checked(0));
    lista.setChecked(2, false);
    EXPECT_FALSE(lista.Checked(2));

    // Outside the list: not ticked, nothing changes.
    EXPECT_FALSE(lista.Checked(-1));
    EXPECT_FALSE(lista.Checked(3));
    lista.setChecked(7, true);
    EXPECT_EQ(lista.Count(), 3);

    // Clear removes the items, so index 0 is out of range again.
    lista.Clear();
    EXPECT_EQ(lista.Count(), 0);
    EXPECT_FALSE(lista.Checked(0));
}

TEST(CheckListBox, ReachableThroughTheObjectModel)
{
    TCheckListBox lista;
    QObject *objeto = &lista;
    ASSERT_TRUE(objeto->inherits("TCheckListBox"));

    // invokeMethod by name succeeds only for members the meta-object exposes, so these calls fail
    // if AddItem, Count, Checked or Clear stop being invokable.
    ASSERT_TRUE(QMetaObject::invokeMethod(objeto, "AddItem", Q_ARG(QString, QStringLiteral("a"))));
    ASSERT_TRUE(QMetaObject::invokeMethod(objeto, "AddItem", Q_ARG(QString, QStringLiteral("b"))));
    lista.setChecked(1, true);
    int quantidade = 0;
    bool marcado = false;
    ASSERT_TRUE(QMetaObject::invokeMethod(objeto, "Count", Q_RETURN_ARG(int, quantidade)));
    ASSERT_TRUE(QMetaObject::invokeMethod(objeto, "Checked", Q_RETURN_ARG(bool, marcado), Q_ARG(int, 1)));
    EXPECT_EQ(quantidade, 2);
    EXPECT_TRUE(marcado);
    ASSERT_TRUE(QMetaObject::invokeMethod(objeto, "Clear"));
    EXPECT_EQ(lista.Count(), 0);
}

TEST(DBGridPickList, PickListsOfTheGridsColumns)
{
    TDBGrid grade;
    // Field name first in each column; the second and third columns name the same field in
    // different case.
    grade.setColumns({{QStringLiteral("FICHA"), QStringLiteral("Ficha"), 0},
                      {QStringLiteral("Compfr_Stn"), QStringLiteral("Complemento"), 0},
                      {QStringLiteral("COMPFR_STN"), QString(), 0}});
    // Find only looks the pick list up; Of creates it on first use as a child of the grid and
    // returns that same object afterwards.
    EXPECT_EQ(TDBGridPickList::Find(&grade), nullptr);

    TDBGridPickList *pickList = TDBGridPickList::Of(&grade);
    ASSERT_NE(pickList, nullptr);
    EXPECT_EQ(TDBGridPickList::Of(&grade), pickList);
    EXPECT_EQ(TDBGridPickList::Find(&grade), pickList);
    EXPECT_EQ(pickList->parent(), &grade);

    // The first matching column, by field name in upper case.
    EXPECT_EQ(pickList->ColumnOfField({QStringLiteral("COMPFR_STN")}), 1);
    EXPECT_EQ(pickList->ColumnOfField({QStringLiteral("X"), QStringLiteral("FICHA")}), 0);
    EXPECT_EQ(pickList->ColumnOfField({QStringLiteral("ficha")}), -1);
    EXPECT_EQ(pickList->ColumnOfField({}), -1);

    // Pick items are kept per column; a column never given items reads as an empty list.
    pickList->AddPickItem(1, QStringLiteral("0000-Não se Aplica"));
    pickList->AddPickItem(1, QStringLiteral("3110-Transf.União Emenda Parlam. individual"));
    EXPECT_EQ(pickList->PickList(1), (QStringList{QStringLiteral("0000-Não se Aplica"),
                                                  QStringLiteral("3110-Transf.União Emenda Parlam. individual")}));
    EXPECT_EQ(pickList->PickList(2), QStringList());
    pickList->ClearPickList(1);
    EXPECT_EQ(pickList->PickList(1), QStringList());

    // A library without widgets finds it among the grid's children.
    QObject *encontrado = nullptr;
    // Only the class name and the grid's QObject children are used, as code without the widget
    // headers would; the loop keeps the last match.
    for (QObject *filho : grade.children())
        if (filho->inherits("TDBGridPickList"))
            encontrado = filho;
    ASSERT_EQ(encontrado, pickList);
    int coluna = -1;
    ASSERT_TRUE(QMetaObject::invokeMethod(encontrado, "ColumnOfField", Q_RETURN_ARG(int, coluna),
                                          Q_ARG(QStringList, QStringList{QStringLiteral("COMPFR_STN")})));
    EXPECT_EQ(coluna, 1);
}

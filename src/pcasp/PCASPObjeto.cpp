/*
 * Carries out TPCASPObjeto's control operations by calling methods by name through Qt's
 * meta-object system. Controls are recognised only by inherits() on their class name. Every call
 * goes through invoca, which throws when no method with that name and those argument types exists,
 * so a control with another interface raises an exception. Grid pick lists are reached through a
 * child object of the grid, and combo-box items through the box's child item model.
 */
#include "pcasp/PCASPObjeto.h"

#include "platform/os/Exceptions.h"

#include <QAbstractItemModel>
#include <QMetaObject>

namespace {

// Raises when the control lacks the operation: a failure of the destination.
void invoca(QObject *alvo, const char *operacao, QGenericReturnArgument retorno = QGenericReturnArgument(),
            QGenericArgument a0 = QGenericArgument(), QGenericArgument a1 = QGenericArgument())
{
    // With DirectConnection the method runs at once in the caller's thread, so the return value is
    // filled before invokeMethod returns.
    if (!QMetaObject::invokeMethod(alvo, operacao, Qt::DirectConnection, retorno, a0, a1))
        throw Exception(QStringLiteral("Operação indisponível no controle: ") + QString::fromLatin1(operacao));
}

// Only direct children are searched, and the first that inherits TDBGridPickList is used.
QObject *companheiroPickList(QObject *grade)
{
    for (QObject *filho : grade->children())
        if (filho->inherits("TDBGridPickList"))
            return filho;
    return nullptr;
}

}  // namespace

bool TPCASPObjeto::EhCheckListBox() const
{
    return FControle && FControle->inherits("TCheckListBox");
}

bool TPCASPObjeto::EhDBGrid() const
{
    return FControle && FControle->inherits("TDBGrid");
}

bool TPCASPObjeto::EhComboBox() const
{
    return FControle && FControle->inherits("QComboBox");
}

void TPCASPObjeto::LimpaItens() const
{
    invoca(FControle, "Clear");
}

void TPCASPObjeto::AdicionaItem(const QString &texto) const
{
    invoca(FControle, "AddItem", QGenericReturnArgument(), Q_ARG(QString, texto));
}

int TPCASPObjeto::QuantidadeItens() const
{
    int quantidade = 0;
    invoca(FControle, "Count", Q_RETURN_ARG(int, quantidade));
    return quantidade;
}

bool TPCASPObjeto::Marcado(int indice) const
{
    bool marcado = false;
    invoca(FControle, "Checked", Q_RETURN_ARG(bool, marcado), Q_ARG(int, indice));
    return marcado;
}

void TPCASPObjeto::PreenchePickList(const QStringList &campos, const QStringList &itens) const
{
    QObject *pickList = companheiroPickList(FControle);
    if (!pickList)
        return;
    int coluna = -1;
    invoca(pickList, "ColumnOfField", Q_RETURN_ARG(int, coluna), Q_ARG(QStringList, campos));
    if (coluna < 0)
        return;
    invoca(pickList, "ClearPickList", QGenericReturnArgument(), Q_ARG(int, coluna));
    for (const QString &item : itens)
        invoca(pickList, "AddPickItem", QGenericReturnArgument(), Q_ARG(int, coluna), Q_ARG(QString, item));
}

void TPCASPObjeto::PreencheComboBox(const QStringList &itens) const
{
    // The box is emptied before the model is checked, so a refusal below throws with the box
    // already empty. New rows start at zero, so item i lands in row i.
    invoca(FControle, "clear");
    // The combo box keeps its items in the item model it owns.
    auto *modelo = FControle->findChild<QAbstractItemModel *>(QString(), Qt::FindDirectChildrenOnly);
    if (!modelo || !modelo->insertRows(0, int(itens.size())))
        throw Exception(QStringLiteral("A caixa de combinação não aceitou os itens."));
    for (int i = 0; i < itens.size(); ++i)
        modelo->setData(modelo->index(i, 0), itens.at(i), Qt::DisplayRole);
}

#pragma once
// The object that some rule operations fill or read: a control handed over
// as a QObject (the platform's check-list box, a data grid whose columns
// carry pick lists, a combo box), a list of group numbers or a list of
// texts. The rules reach the controls through Qt's object model only and
// recognise them by class name, so this library needs no widget; any other
// object, or none, is left alone.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstddef>

class TPCASPObjeto
{
public:
    TPCASPObjeto() = default;
    TPCASPObjeto(std::nullptr_t) {}
    TPCASPObjeto(QObject *controle) : FControle(controle) {}
    TPCASPObjeto(const QList<int> *numeros) : FNumeros(numeros) {}
    TPCASPObjeto(QStringList *textos) : FTextos(textos) {}

    // The platform's check-list box ("TCheckListBox").
    bool EhCheckListBox() const;
    // A data grid ("TDBGrid") whose pick lists are kept by its companion.
    bool EhDBGrid() const;
    bool EhComboBox() const;
    const QList<int> *Numeros() const { return FNumeros; }
    QStringList *Textos() const { return FTextos; }

    // Check-list box.
    void LimpaItens() const;
    void AdicionaItem(const QString &texto) const;
    int QuantidadeItens() const;
    bool Marcado(int indice) const;

    // Data grid: replaces the pick list of the first column whose field
    // name, in upper case, is one of `campos`; nothing without such a
    // column (or without the grid's pick-list companion).
    void PreenchePickList(const QStringList &campos, const QStringList &itens) const;

    // Combo box: its items become `itens`.
    void PreencheComboBox(const QStringList &itens) const;

private:
    QObject *FControle = nullptr;
    const QList<int> *FNumeros = nullptr;
    QStringList *FTextos = nullptr;
};

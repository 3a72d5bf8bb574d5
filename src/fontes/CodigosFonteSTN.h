#pragma once
// The fixed sets of valid federal (STN) funding-source codes and
// funding-source complement codes of each exercise year. They read no
// table: the registry object's validators and lists are built on them.

#include <QString>
#include <QStringList>

namespace CodigosFonteSTN {

// True when `codigo` (the number formed by a code's digits) is a valid
// federal funding-source code in `ano`. Every code is valid before 2019.
bool FonteValida(int ano, qint64 codigo);

// The valid codes of `ano`, dotted ("1.001.0000" up to 2021, "1.500" from
// 2022), in ascending numeric order; empty before 2019.
QStringList FontesValidas(int ano);

// True when `codigo` is a valid funding-source complement code in `ano`
// (2020 on); no complement is valid before 2020.
bool ComplementoValido(int ano, qint64 codigo);

// Digits of a code as the validators read them: every character outside
// "0" to "9" dropped, "0" when none is left. False in `valido` when the
// number lies outside the 32-bit signed range: such a code is never valid.
qint64 numeroDoCodigo(const QString &codigo, bool *valido);

}  // namespace CodigosFonteSTN

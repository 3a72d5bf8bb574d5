#pragma once
// Where the previous exercise's database of an entity lives, given the
// connection string of the current one.

#include <QString>

// The connection string with the exercise year `ano` replaced by `anterior`
// in the database's file name and in the folder that holds it. A server
// prefix ("host:", "host/port:", "inet://host/") and the folders above the
// exercise folder are kept as they are, even when they hold the same digits.
QString CaminhoBancoAnterior(const QString &conexao, const QString &ano, const QString &anterior);

#pragma once
// The connection parameters the suite's Firebird connections share, set in
// one place; each connection adds only what is its own.

class TSQLConnection;

// Driver, the suite's user and password, SQL dialect 3, no login prompt.
void CredenciaisConexao(TSQLConnection &conexao);

// The credentials with the settings every connection of the frame uses:
// role, locale code, whole blobs, no commit-retain, read-committed
// isolation, CHAR columns not trimmed.
void ParametrosConexaoPadrao(TSQLConnection &conexao);

// The deletion of the federal funding-source codes that no record uses,
// against the statement that tests every code and table one by one: the
// same rows go on the same database, with codes used by one table each,
// codes that differ only by trailing blanks, repeated codes and null codes
// in the tables that use them.

#include "fontes/VerificacoesCadastro.h"

#include "fixtures/Installation.h"

#include <gtest/gtest.h>

namespace {

// The deletion as the registry update first ran it, one NOT EXISTS per
// table for each code.
const QString kSemUsoDado = QStringLiteral(
    "DELETE FROM FONTE_STN A WHERE NOT EXISTS (SELECT X.FONTE_STN FROM PPA_ACOES X WHERE X.FONTE_STN = "
    "A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM DESCON_DETALHE X WHERE X.FONTE_STN = A.FONTE_STN) "
    "AND NOT EXISTS (SELECT X.FONTE_STN FROM DESDIS X WHERE X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS "
    "(SELECT X.FONTE_STN FROM DESORC X WHERE X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN "
    "FROM RECDIS X WHERE X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM RECORC X WHERE "
    "X.FONTE_STN = A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM EXTRA X WHERE X.FONTE_STN = "
    "A.FONTE_STN) AND NOT EXISTS (SELECT X.FONTE_STN FROM CADCONV_DETALHE X WHERE X.FONTE_STN = A.FONTE_STN) "
    "AND NOT EXISTS (SELECT X.FONTE_STN FROM DESPES X WHERE X.FONTE_STN = A.FONTE_STN) ");

// Catalogue rows (PK, code) and the records that use codes: 1.501 to
// 1.509 by one table each; 1.510 with a trailing blank in the record,
// 1.511 with one in the catalogue; 1.512 twice in the catalogue and used,
// 1.513 twice (once with blanks) and unused; 1.514 on an extra-budget
// record and the commitment that takes it from there; null codes in every
// using table; 1.520 to 1.522 unused.
const QString kCenario = QStringLiteral(
    "DELETE FROM FONTE_STN;"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (1, '1.501', 'PPA');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (2, '1.502', 'DETALHE');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (3, '1.503', 'DESDIS');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (4, '1.504', 'DESORC');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (5, '1.505', 'RECDIS');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (6, '1.506', 'RECORC');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (7, '1.507', 'EXTRA');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (8, '1.508', 'CONVENIO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (9, '1.509', 'EMPENHO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (10, '1.510', 'BRANCO NO USO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (11, '1.511 ', 'BRANCO NO CATALOGO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (12, '1.512', 'REPETIDA USADA');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (13, '1.512', 'REPETIDA USADA');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (14, '1.513', 'REPETIDA SEM USO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (15, '1.513  ', 'REPETIDA SEM USO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (16, '1.514', 'PELA FICHA');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (20, '1.520', 'SEM USO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (21, '1.521', 'SEM USO');"
    "INSERT INTO FONTE_STN (PK_FONTE_STN, FONTE_STN, NOME) VALUES (22, '1.522', 'SEM USO');"
    "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONTE_STN) VALUES (1, '1.501');"
    "INSERT INTO PPA_ACOES (PK_PPA_ACOES, FONTE_STN) VALUES (2, NULL);"
    "INSERT INTO DESCON (PK_DESCON, CONTA) VALUES (1, 1);"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN) VALUES (1, 1, 1, 1, '1.502');"
    "INSERT INTO DESCON_DETALHE (PK_DESCON_DETALHE, FK_DESCON, CONTA, CONTAD, FONTE_STN) VALUES (2, 1, 1, 2, NULL);"
    "INSERT INTO DESDIS (FICHA, EXTRA, FONTE_STN) VALUES (1, 'N', '1.503');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FONTE_STN) VALUES (2, 'N', NULL);"
    "INSERT INTO DESDIS (FICHA, EXTRA, FONTE_STN) VALUES (3, 'N', '1.510 ');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FONTE_STN) VALUES (4, 'N', '1.511');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FONTE_STN) VALUES (5, 'S', '1.514');"
    "INSERT INTO DESORC (FICHA, FONTE_STN) VALUES (1, '1.504');"
    "INSERT INTO DESORC (FICHA, FONTE_STN) VALUES (2, NULL);"
    "INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112500100', 'IPTU');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, FONTE_STN) VALUES (1, '1112500100', 'N', '1.505');"
    "INSERT INTO RECDIS (FICHA, CODRE, EXTRA, FONTE_STN) VALUES (2, '1112500100', 'N', NULL);"
    "INSERT INTO RECORC (FICHA, FONTE_STN) VALUES (1, '1.506');"
    "INSERT INTO RECORC (FICHA, FONTE_STN) VALUES (2, '1.512');"
    "INSERT INTO RECORC (FICHA, FONTE_STN) VALUES (3, NULL);"
    "INSERT INTO EXTRA (PK_EXTRA, EXTRA, FONTE_STN) VALUES (1, 1, '1.507');"
    "INSERT INTO EXTRA (PK_EXTRA, EXTRA, FONTE_STN) VALUES (2, 2, NULL);"
    "INSERT INTO CADCONV_DETALHE (PK_CADCONV_DETALHE, FONTE_STN) VALUES (1, '1.508');"
    "INSERT INTO CADCONV_DETALHE (PK_CADCONV_DETALHE, FONTE_STN) VALUES (2, NULL);"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, FONTE_STN) VALUES (1, 2, '2024-01-10', 10, '1.509');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (2, 2, '2024-01-10', 10);"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (3, 5, '2024-01-10', 10);");

QList<QVariantList> Catalogo(const fixtures::Installation &inst, int ano)
{
    return inst.select(ano, QStringLiteral("SELECT PK_FONTE_STN, FONTE_STN FROM FONTE_STN ORDER BY PK_FONTE_STN"));
}

}  // namespace

TEST(FontesSTNSemUsoTest, DeletesTheRowsOfTheStatementThatTestsEachCode)
{
    // The same scenario in two databases, one for each statement.
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.addNextYearDatabase();
    for (int ano : {2024, 2025})
        inst.exec(ano, kCenario);

    inst.exec(2024, kSemUsoDado + QLatin1Char(';'));
    inst.exec(2025, InstrucaoFontesSTNSemUso() + QLatin1Char(';'));

    const QList<QVariantList> restantes = Catalogo(inst, 2024);
    EXPECT_EQ(Catalogo(inst, 2025), restantes);
    QList<int> chaves;
    for (const QVariantList &linha : restantes)
        chaves << linha[0].toInt();
    EXPECT_EQ(chaves, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 16}));
}

// The statements that find the expense categories of the health records
// (the relationship screen's expense tab and the reports' check of
// categories without a SIOPS code) against the statements that search the
// records again for every category: the same rows in the same order on a
// database of edge cases and on the synthetic exercise with categories that
// no record uses.

#include "siops/InstrucoesCategorias.h"

#include "fixtures/Installation.h"
#include "fixtures/Synthetic.h"
#include "platform/db/Field.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The expense tab's statement as given: an EXISTS per category over the
// budget records and over the commitments.
const QString kCategoriasDada = QStringLiteral(
    "SELECT T.CONTA_SIOPS_2016, T.CATEC, UPPER(T.NOME) AS NOME FROM TABCATEC T "
    "WHERE EXISTS (SELECT 1 FROM DESDIS Z WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO "
    "AND Z.MODALIDADE = T.MODALIDADE AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO "
    "AND (NOT Z.EXTRA = 'S') AND (Z.FUNCAO = '10')) "
    "OR EXISTS (SELECT 1 FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA "
    "WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE "
    "AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO "
    "AND (NOT D.EXTRA = 'S') AND (D.FUNCAO = '10')) "
    "ORDER BY T.CATEC");

// The reports' check as given.
const QString kSemRelacionamentoDada = QStringLiteral(
    "SELECT COUNT(*) AS TOT FROM TABCATEC T WHERE (T.CONTA_SIOPS_2016 IS NULL) AND "
    "(EXISTS (SELECT 1 FROM DESDIS Z WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO "
    "AND Z.MODALIDADE = T.MODALIDADE AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO "
    "AND (NOT Z.EXTRA = 'S') AND (Z.FUNCAO LIKE '10%')) "
    "OR EXISTS (SELECT 1 FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA = Z.FICHA "
    "WHERE Z.CATEGORIA = T.CATEGORIA AND Z.GRUPO = T.GRUPO AND Z.MODALIDADE = T.MODALIDADE "
    "AND Z.ELEMENTO = T.ELEMENTO AND Z.DESDOBRO = T.DESDOBRO "
    "AND (NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%')))");

// Categories (CATEC: classification; code) and what uses them:
//   C01 3.3.90.30.0000, coded: a health budget record, and commitments
//   C02 3.3.90.39.0000: only a commitment of its own classification on a
//       health record of another
//   C03 3.3.90.40.0000: a commitment on a record outside health
//   C04 3.3.90.41.0000: an extra-budget health record
//   C05 3.3.90.36.0000: a commitment on an extra-budget health record
//   C06 3.3.90.14."01  ": a health record with "01" (blanks in the catalogue)
//   C07 3.3.90.15."02": a health record with "02  " (blanks in the record)
//   C08 3.3.90.16.NULL: a health record of the same four columns and no
//       sub-element
//   C09 and C10 3.1.90.11.0000, lower-case names, one coded: a health record
//   C11 3.1.90.13.0000: a record without function
//   C12 4.4.90.52.0000: nothing
//   C13 3.3.90.30.0000 under another group 4: nothing
//   C14 3.3.90.17.0000: a commitment on a health record of the same four
//       columns and no sub-element
// and a commitment on the record of C06 with "01 ".
const QString kBordas = QStringLiteral(
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
    "  VALUES ('C01', 'Material', '3', '3', '90', '30', '0000', '3390300000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C02', 'Servicos', '3', '3', '90', '39', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C03', 'Fora da saude', '3', '3', '90', '40', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C04', 'Extra', '3', '3', '90', '41', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C05', 'Empenho extra', '3', '3', '90', '36', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C06', 'Brancos no catalogo', '3', '3', '90', '14', '01  ');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C07', 'Brancos na ficha', '3', '3', '90', '15', '02');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C08', 'Sem desdobro', '3', '3', '90', '16', NULL);"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C09', 'vencimentos', '3', '1', '90', '11', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CONTA_SIOPS_2016) "
    "  VALUES ('C10', 'vencimentos e vantagens', '3', '1', '90', '11', '0000', '3190110000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C11', 'Obrigacoes', '3', '1', '90', '13', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C12', 'Equipamentos', '4', '4', '90', '52', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C13', 'Outro grupo', '3', '4', '90', '30', '0000');"
    "INSERT INTO TABCATEC (CATEC, NOME, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES ('C14', 'Pelo empenho', '3', '3', '90', '17', '0000');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC) VALUES (1, 'N', '10', '301', 'C01');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC) VALUES (2, 'N', '04', '122', 'C01');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC) VALUES (3, 'S', '10', '301', 'C04');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES (4, 'N', '10', '302', '3', '3', '90', '14', '01');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES (5, 'N', '10', '302', '3', '3', '90', '15', '02  ');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO) "
    "  VALUES (6, 'N', '10', '302', '3', '3', '90', '16');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEC) VALUES (7, 'N', '10', '301', 'C09');"
    "INSERT INTO DESDIS (FICHA, EXTRA, CATEC) VALUES (8, 'N', 'C11');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (1, 1, '2024-01-10', 10);"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM) VALUES (2, 1, '2024-01-11', 10);"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES (3, 7, '2024-01-12', 10, 'C02', '3', '3', '90', '39', '0000');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES (4, 2, '2024-01-12', 10, 'C03', '3', '3', '90', '40', '0000');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, CATEC, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) "
    "  VALUES (5, 3, '2024-01-12', 10, 'C05', '3', '3', '90', '36', '0000');"
    "INSERT INTO DESDIS (FICHA, EXTRA, FUNCAO, SUBFUNCAO, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO) "
    "  VALUES (9, 'N', '10', '302', '3', '3', '90', '17');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, DESDOBRO) VALUES (6, 9, '2024-01-12', 10, '0000');"
    "INSERT INTO DESPES (PKEMP, FICHA, DATAE, VADEM, DESDOBRO) VALUES (7, 4, '2024-01-12', 10, '01 ');");

// Every row of a statement, a field as "NULL" or its text.
QStringList Linhas(TSQLConnection &conexao, const QString &sql)
{
    TSQLQuery q;
    q.setSQLConnection(&conexao);
    q.SQL.setText(sql);
    q.Open();
    QStringList linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        QStringList campos;
        for (int i = 0; i < q.FieldCount(); ++i)
            campos << (q.Fields[i]->IsNull() ? QStringLiteral("NULL") : q.Fields[i]->AsString());
        linhas << campos.join(QLatin1Char(';'));
    }
    q.Close();
    return linhas;
}

// Both statements of the expense tab and of the check, compared; the rows
// of the given ones returned.
std::pair<QStringList, QStringList> Confere(fixtures::Installation &inst)
{
    auto conexao = inst.connect();
    const QStringList categorias = Linhas(*conexao, kCategoriasDada);
    EXPECT_EQ(Linhas(*conexao, InstrucaoCategoriasDespesa()), categorias);
    const QStringList semCodigo = Linhas(*conexao, kSemRelacionamentoDada);
    EXPECT_EQ(Linhas(*conexao, InstrucaoCategoriasSemRelacionamento()), semCodigo);
    return {categorias, semCodigo};
}

}  // namespace

TEST(CategoriasDiferencialTest, SameCategoriesAsTheStatementsThatSearchEachCategory)
{
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    inst.exec(QStringLiteral("DELETE FROM TABCATEC;") + kBordas);
    const auto [categorias, semCodigo] = Confere(inst);
    EXPECT_EQ(categorias, (QStringList{QStringLiteral("3390300000;C01;MATERIAL"), QStringLiteral("NULL;C02;SERVICOS"),
                                       QStringLiteral("NULL;C06;BRANCOS NO CATALOGO"),
                                       QStringLiteral("NULL;C07;BRANCOS NA FICHA"), QStringLiteral("NULL;C09;VENCIMENTOS"),
                                       QStringLiteral("3190110000;C10;VENCIMENTOS E VANTAGENS"),
                                       QStringLiteral("NULL;C14;PELO EMPENHO")}));
    EXPECT_EQ(semCodigo, QStringList{QStringLiteral("5")});
}

TEST(CategoriasDiferencialTest, SameCategoriesOnTheSyntheticExerciseWithUnusedCategories)
{
    fixtures::Installation inst(2024, QStringLiteral("ES"));
    fixtures::buildSyntheticExercise(inst, fixtures::SyntheticSize{});
    fixtures::addExpenseCategories(inst, 2024, 30, 200);
    const auto [categorias, semCodigo] = Confere(inst);
    // The synthetic records' nine categories and the thirty of the added
    // records; only the synthetic ones have codes.
    EXPECT_EQ(categorias.size(), 39);
    EXPECT_EQ(semCodigo, QStringList{QStringLiteral("30")});
}

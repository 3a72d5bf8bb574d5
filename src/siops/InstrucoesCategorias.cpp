#include "siops/InstrucoesCategorias.h"

#include <QStringList>

namespace {

// The distinct classifications of the budget records that meet
// `condicao` (written on alias D) and of the commitments on them. A
// commitment whose classification is that of its record adds nothing the
// record does not, and most are so: only the others are kept before the
// classifications are sorted into distinct ones. The records are hashed
// (their key is an expression, + 0), the commitments read once in the
// order they are stored. UNION, IS DISTINCT FROM and the join compare as
// "=" does, trailing blanks aside; a classification with a null column
// matches no category.
QString ClassificacoesEmUso(const QString &condicao)
{
    const char *const colunas[] = {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO"};
    QStringList lista;
    QStringList diferentes;
    for (const char *c : colunas) {
        lista << QStringLiteral("Z.") + QLatin1String(c);
        diferentes << QStringLiteral("Z.%1 IS DISTINCT FROM D.%1").arg(QLatin1String(c));
    }
    const QString campos = lista.join(QStringLiteral(", "));
    return QStringLiteral("SELECT ") + campos + QStringLiteral(" FROM DESDIS Z WHERE ")
        + QString(condicao).replace(QStringLiteral("D."), QStringLiteral("Z.")) + QStringLiteral(" UNION SELECT ")
        + campos + QStringLiteral(" FROM DESPES Z INNER JOIN DESDIS D ON D.FICHA + 0 = Z.FICHA + 0 WHERE ") + condicao
        + QStringLiteral(" AND (") + diferentes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

QString JuncaoCatalogo(const QString &condicao)
{
    return QStringLiteral("FROM TABCATEC T INNER JOIN (") + ClassificacoesEmUso(condicao)
        + QStringLiteral(") K ON K.CATEGORIA = T.CATEGORIA AND K.GRUPO = T.GRUPO AND K.MODALIDADE = T.MODALIDADE "
                         "AND K.ELEMENTO = T.ELEMENTO AND K.DESDOBRO = T.DESDOBRO ");
}

}  // namespace

QString InstrucaoCategoriasDespesa()
{
    return QStringLiteral("SELECT T.CONTA_SIOPS_2016, T.CATEC, UPPER(T.NOME) AS NOME ")
        + JuncaoCatalogo(QStringLiteral("(NOT D.EXTRA = 'S') AND (D.FUNCAO = '10')")) + QStringLiteral("ORDER BY T.CATEC");
}

QString InstrucaoCategoriasSemRelacionamento()
{
    return QStringLiteral("SELECT COUNT(*) AS TOT ")
        + JuncaoCatalogo(QStringLiteral("(NOT D.EXTRA = 'S') AND (D.FUNCAO LIKE '10%')"))
        + QStringLiteral("WHERE (T.CONTA_SIOPS_2016 IS NULL)");
}

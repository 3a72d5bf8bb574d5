// Expense-category rules: the parts of a category code, its accounts, its
// presence in the year's standard table (kept in a cache), an SQL
// condition at the most detailed level that exists, and the consumption-
// material elements.

#include "pcasp/PCASP.h"
#include "pcasp/PCASPDataAccess.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/os/SysUtils.h"

namespace {

// The parts of a category written with dots, split as the platform's
// string list does in its non-strict mode: blanks separate as well as the
// dot, and double quotes group.
QStringList partesComPontos(const QString &valor)
{
    // Leading blanks are skipped, and an empty value gives an empty list. Examples: "3.1.90.11.01"
    // gives 3, 1, 90, 11, 01; "3. 1 .90" gives 3, 1, 90, since blanks around a dot are skipped; "3
    // 1" gives 3, 1; "3.1." adds an empty last part; "\"a.b\".c" gives a.b and c; a doubled quote
    // inside quotes yields one quote.
    QStringList partes;
    qsizetype i = 0;
    const qsizetype n = valor.size();
    auto branco = [&](qsizetype k) { return k < n && valor.at(k).unicode() <= u' '; };
    while (branco(i))
        ++i;
    while (i < n) {
        QString parte;
        if (valor.at(i) == u'"') {
            ++i;
            while (i < n) {
                if (valor.at(i) == u'"') {
                    if (i + 1 < n && valor.at(i + 1) == u'"') {
                        parte += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                parte += valor.at(i++);
            }
        } else {
            while (i < n && valor.at(i) != u'.' && !branco(i))
                parte += valor.at(i++);
        }
        partes.append(parte);
        while (branco(i))
            ++i;
        if (i < n && valor.at(i) == u'.') {
            ++i;
            while (branco(i))
                ++i;
            if (i >= n)
                partes.append(QString());
        }
    }
    return partes;
}

// The parts of a bare code (dots removed): C, G, M, E, D.
struct TPartesCatec
{
    // Cuts by fixed positions once dots are gone, so a category and a group of one digit are
    // assumed. Example: "3.1.90.11.01" gives C 3, G 1, M 90, E 11, D 01. A shorter code leaves its
    // trailing parts empty.
    explicit TPartesCatec(const QString &catec)
    {
        QString semPontos = catec;
        semPontos.remove(QLatin1Char('.'));
        C = semPontos.mid(0, 1);
        G = semPontos.mid(1, 1);
        M = semPontos.mid(2, 2);
        E = semPontos.mid(4, 2);
        D = semPontos.mid(6, 2);
    }
    QString C, G, M, E, D;
};

IPCASPDespesaResultRef resultadoDespesa(const TDataPacket &dados)
{
    auto resultado = std::make_shared<TPCASPDespesaResult>();
    resultado->SetFiltroDebito(CelulaPrimeiraLinha(dados, "EMPENHO_DEBITO").replace(QStringLiteral("/*CONTA*/"), QStringLiteral("BALCO")));
    resultado->SetFiltroCredito(CelulaPrimeiraLinha(dados, "EMPENHO_CREDITO").replace(QStringLiteral("/*CONTA*/"), QStringLiteral("BALCO")));
    resultado->SetContaDebito(CelulaPrimeiraLinha(dados, "CONTA_VARIACAO"));
    resultado->SetContaCredito(CelulaPrimeiraLinha(dados, "CONTA_COMPETEN"));
    return resultado;
}

}  // namespace

// Parts past the fifth are joined without separators into Subdesdobro: "3.1.90.11.01.02.03" gives
// Subdesdobro "0203". An empty Value skips parsing.
TCatec::TCatec(const QString &Value)
{
    if (Value.isEmpty())
        return;
    const QStringList partes = partesComPontos(Value);
    Categoria = partes.value(0);
    Grupo = partes.value(1);
    Modalidade = partes.value(2);
    Elemento = partes.value(3);
    Desdobro = partes.value(4);
    for (qsizetype i = 5; i < partes.size(); ++i)
        Subdesdobro += partes.at(i);
}

// The first four parts are always written with their dots, even when empty; Desdobro and
// Subdesdobro are added only when present.
QString TCatec::ToString() const
{
    QString texto = Categoria + QLatin1Char('.') + Grupo + QLatin1Char('.') + Modalidade + QLatin1Char('.') + Elemento;
    if (!Desdobro.isEmpty())
        texto += QLatin1Char('.') + Desdobro;
    if (!Subdesdobro.isEmpty())
        texto += QLatin1Char('.') + Subdesdobro;
    return texto;
}

// Builds the dotless code. When there is no Subdesdobro, it is filled with as many zeros as
// DigitosSubdesdobroUF gives for the state: with 2, the parts 3, 1, 90, 11, 01 become
// "3190110100".
QString TCatec::ToString(TPCASPUF Uf, const QString &) const
{
    static const char *const codigos[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                          "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
    // Uf indexes the table of state codes; a value outside it passes an empty state text on.
    const QString uf = Uf >= 0 && Uf < int(std::size(codigos)) ? QString::fromLatin1(codigos[Uf]) : QString();
    QString preenchimento;
    if (Subdesdobro.isEmpty())
        preenchimento = QString(TPCASP::DigitosSubdesdobroUF(uf), QLatin1Char('0'));
    return Categoria + Grupo + Modalidade + Elemento + Desdobro + (Subdesdobro.isEmpty() ? preenchimento : Subdesdobro);
}

// The code is matched in the reference TABCATEC in its dotless, zero-filled form, for F_UF_DESPESA
// and the exercise. Only in RS, when that finds no row, the entity's tabcatec_sub is searched with
// the code exactly as given, keeping rows valid and not imported.
IPCASPDespesaResultRef TPCASP::RetornaDespesa(const QString &Catec)
{
    // A state outside the 27 takes the common two-digit fill (that of ES).
    const int indice = IndiceUF(FEstado);
    const QString catec = TCatec(Catec).ToString(indice < 0 ? UfES : TPCASPUF(indice), FExercicio);
    const TDataPacket dados = DadosPCASP(QStringLiteral("select * from TABCATEC where CATEC = ") + QuotedStr(catec)
                                         + QStringLiteral(" and uf = ") + QuotedStr(F_UF_DESPESA)
                                         + QStringLiteral(" and ano = ") + QuotedStr(FExercicio) + QLatin1Char(' '));
    if (FEstado == QLatin1String("RS") && dados.Rows.isEmpty())
        return resultadoDespesa(Dados(QStringLiteral("select * from tabcatec_sub where catecsub = ") + QuotedStr(Catec)
                                      + QStringLiteral(" and valido = 'S' and importado = 'N' ")));
    return resultadoDespesa(dados);
}

// Loads at most once while _CdsNMSC stays active, so a later change of FExercicio does not reload
// it until the set is closed. The aliases c, g, m, e and d are the field names Locate uses below.
void TPCASP::CarregaCatecPadrao()
{
    if (_CdsNMSC->Active())
        return;
    _CdsNMSC->SetData(DadosPCASP(
        QStringLiteral("select categoria c, grupo g, modalidade m, elemento e, desdobro d, tipo from tabcatec where uf = "
                       "'ZZ' and ano = ")
        + QuotedStr(FExercicio) + QLatin1Char(' ')));
}

// With Analitica, it needs a row of type 'A' matching all five parts; otherwise a row of type 'S'
// or 'A' is enough. An empty standard table gives false.
bool TPCASP::PartesCatec(const QString &Catec, bool Analitica)
{
    CarregaCatecPadrao();
    if (_CdsNMSC->IsEmpty())
        return false;
    const TPartesCatec p(Catec);
    const QString campos = QStringLiteral("C;G;M;E;D;TIPO");
    auto existe = [&](const char *tipo) {
        return _CdsNMSC->Locate(campos, QVariantList{p.C, p.G, p.M, p.E, p.D, QString::fromLatin1(tipo)});
    };
    if (Analitica)
        return existe("A");
    return existe("S") || existe("A");
}

QString TPCASP::FiltroCatec(const QString &Catec, const QString &Desdobro)
{
    CarregaCatecPadrao();
    if (_CdsNMSC->IsEmpty())
        return QString();

    TPartesCatec p(Catec);
    QString semPontos = Catec;
    semPontos.remove(QLatin1Char('.'));
    // A given Desdobro replaces the code's own: "3.3.20.01.05" with "01" gives "33200101". This
    // value is taken before the GO adjustment and serves only the 2021 checks.
    const QString completo = Desdobro.trimmed().isEmpty() ? semPontos : p.C + p.G + p.M + p.E + Desdobro;

    if (FEstado == QLatin1String("GO")) {
        const QString elemento = p.C + p.G + p.M + p.E;
        if (elemento == QLatin1String("339094") || elemento == QLatin1String("339001") || elemento == QLatin1String("339003"))
            p.G = QStringLiteral("1");
        else if (elemento == QLatin1String("319034"))
            p.G = QStringLiteral("3");
    }

    // The most detailed level the standard table has. The values are
    // compared by lookup, never pasted into a filter text.
    QString resultado;
    const QList<QPair<QString, QVariantList>> niveis = {
        {QStringLiteral("C;G;M;E"), {p.C, p.G, p.M, p.E}},
        {QStringLiteral("C;G;M"), {p.C, p.G, p.M}},
        {QStringLiteral("C;G"), {p.C, p.G}},
        {QStringLiteral("C"), {p.C}},
    };
    for (const auto &[campos, valores] : niveis) {
        // A single field is located by the bare value, several fields by the list.
        if (!_CdsNMSC->Locate(campos, valores.size() == 1 ? valores.first() : QVariant(valores)))
            continue;
        QString prefixo;
        for (const QVariant &v : valores)
            prefixo += v.toString();
        resultado = QStringLiteral(" TABCATEC.CATEC LIKE ") + QuotedStr(prefixo + QLatin1Char('%')) + QLatin1Char(' ');
        break;
    }
    if (resultado.isEmpty()) {
        // No level was found. Category 7 maps to '99999999%' when the row 9.9.99.99.99 exists;
        // otherwise the fixed '-1%' prefix is used.
        const bool encerramento =
            p.C == QLatin1String("7")
            && _CdsNMSC->Locate(QStringLiteral("C;G;M;E;D"),
                                QVariantList{QStringLiteral("9"), QStringLiteral("9"), QStringLiteral("99"),
                                             QStringLiteral("99"), QStringLiteral("99")});
        resultado = encerramento ? QStringLiteral(" TABCATEC.CATEC LIKE '99999999%' ")
                                 : QStringLiteral(" TABCATEC.CATEC LIKE '-1%' ");
    }

    // Uses F_UF_DESPESA, not FEstado. Example: for RS and "3.3.20.01.01", the prefix '332001%' is
    // widened with OR to '339098%' and '339198%'; for SP and 33909398, only '339098%' is added.
    if (Ano() >= 2021) {
        const QString uf = F_UF_DESPESA;
        const QString oito = completo.left(8);
        const QString seis = completo.left(6);
        const bool transferencia =
            ((uf == QLatin1String("AC") || uf == QLatin1String("AM") || uf == QLatin1String("CE") || uf == QLatin1String("PB")
              || uf == QLatin1String("RN") || uf == QLatin1String("RS") || uf == QLatin1String("RO"))
             && (oito == QLatin1String("33200101") || oito == QLatin1String("33200301")))
            || (uf == QLatin1String("AL") && (seis == QLatin1String("332001") || seis == QLatin1String("332003")))
            || (uf == QLatin1String("RR") && oito == QLatin1String("33200101"));
        if (transferencia)
            resultado = QStringLiteral(" ((") + resultado
                + QStringLiteral(") OR (TABCATEC.CATEC LIKE '339098%') OR (TABCATEC.CATEC LIKE '339198%')) ");
        else if (uf == QLatin1String("SP") && oito == QLatin1String("33909398"))
            resultado = QStringLiteral(" ((") + resultado + QStringLiteral(") OR (TABCATEC.CATEC LIKE '339098%')) ");
    }
    return resultado;
}

// Hands back the raw packet of the standard codes with their descriptions and types. The value
// stays invalid when the data access could not run the query.
QVariant TPCASP::DescricaoCatec()
{
    QVariant data;
    FDataAccess->RetornaDadosPCASP(QStringLiteral("select CATEC,DESCRICAO,TIPO FROM TABCATEC WHERE UF = 'ZZ' AND ANO = ")
                                       + QuotedStr(FExercicio) + QLatin1Char(' '),
                                   data);
    return data;
}

bool TPCASP::CatecConsorcioMaterial(const QString &Catec)
{
    const TPartesCatec p(Catec);
    if (p.E == QLatin1String("32"))
        return p.M != QLatin1String("71") && FEstado == QLatin1String("MT") && Ano() >= 2020;
    return p.E == QLatin1String("30") && p.M != QLatin1String("71");
}

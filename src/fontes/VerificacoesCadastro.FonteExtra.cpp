// The extra-budget funding source of SP entities from 2021: whether it
// exists, whether the entity's settings make it mandatory, its parts, and
// the checks of extra-budget and budget items against it.

#include "fontes/VerificacoesCadastro.h"

#include "base/funcoes_texto.h"
#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"
#include "platform/os/SysUtils.h"

namespace {

// The beginnings of the messages, by the kind of item validated: the
// extra-budget sentence names what the item must carry, the budget one
// what it must not.
struct TFrasesTipo
{
    const char *tipo;
    const char *extra;
    const char *orcamento;
};

// One entry per kind of item. tipo is matched against the caller's TipoValidacao, and the texts
// are turned into QString with fromUtf8 where they are used.
const TFrasesTipo kFrases[] = {
    {"FICHA", "Conforme parametrizado, nas fichas extras deve ser informado o ",
     "Não é permitido cadastrar ficha orçamentária com "},
    {"RECEITA", "Conforme parametrizado, lançamento de receita extra deve ser realizado em conta bancária com o ",
     "Não é permitido lançar receita orçamentária em conta bancária com "},
    {"PAGAMENTO", "Conforme parametrizado, pagamento de empenho extra deve ser realizado em conta bancária com o ",
     "Não é permitido realizar pagamento de empenho orçamentário ou restos em conta bancária com "},
};

// nullptr for a kind without messages.
const TFrasesTipo *frasesDe(const QString &TipoValidacao)
{
    // Only the caller's text is uppercased, so "receita" and "Receita" both find RECEITA. A kind
    // that is not in kFrases gives nullptr.
    const QString t = TipoValidacao.toUpper();
    for (const TFrasesTipo &f : kFrases)
        if (t == QLatin1String(f.tipo))
            return &f;
    return nullptr;
}

}  // namespace

bool TVerificacoesCadastro::Existe_Fonte_Extra()
{
    // Every function below uses this gate, directly or through Obriga_fonte_extra_tce or
    // Retorna_Fonte_Extra. Outside SP from 2021 they pass every item and give empty codes.
    return UF == QLatin1String("SP") && Ano() >= 2021;
}

QString TVerificacoesCadastro::RetornaParametroExtra(const QString &Modulo, const QString &Parametro)
{
    // Once a non-empty value is cached, it is returned whatever Modulo and Parametro a later call
    // passes. An empty value is stored too, but being empty it is read from the database again at
    // the next call.
    if (!_PARAMETRO_CONTROLE_EXTRA.isEmpty())
        return _PARAMETRO_CONTROLE_EXTRA;

    TSQLQuery consulta;
    consulta.setSQLConnection(Conexao.get());
    consulta.SQL.setText(QStringLiteral("SELECT VALOR FROM CONFIG_RERI WHERE modulo = ") + QuotedStr(Modulo)
                         + QStringLiteral("  AND parametro = ") + QuotedStr(Parametro) + QStringLiteral(" ")
                         + FiltraDB(QString(), QStringLiteral("AND")));
    consulta.Open();
    const QString valor = consulta.IsEmpty() ? QString() : consulta.FieldByName(QStringLiteral("VALOR"))->AsString();
    consulta.Close();
    // Trimmed so that " S " counts as "S" in Obriga_fonte_extra_tce.
    _PARAMETRO_CONTROLE_EXTRA = valor.trimmed();
    return _PARAMETRO_CONTROLE_EXTRA;
}

bool TVerificacoesCadastro::Obriga_fonte_extra_tce()
{
    if (!Existe_Fonte_Extra())
        return false;
    // Mandatory only when the parameter is exactly "S" after trimming. "s", "N" or a missing row
    // all mean not mandatory.
    return RetornaParametroExtra(QStringLiteral("RAVEZO"), QStringLiteral("CONTROLE_EXTRA")) == QLatin1String("S");
}

QString TVerificacoesCadastro::Retorna_Fonte_Extra(const QString &AtpFonte)
{
    if (!Existe_Fonte_Extra())
        return QString();
    // The part name is uppercased, so "fongrupo" gives "19". Any other part name gives an empty
    // code.
    const QString tipo = AtpFonte.toUpper();
    if (tipo == QLatin1String("FONGRUPO"))
        return QStringLiteral("19");
    if (tipo == QLatin1String("VINGRUPO"))
        return QStringLiteral("190");
    if (tipo == QLatin1String("VINCODIGO"))
        return QStringLiteral("000");
    if (tipo == QLatin1String("VINGRUPOVINCODIGO"))
        return QStringLiteral("190000");
    return QString();
}

bool TVerificacoesCadastro::Fonte_Extra_Valida(const QString &AtpFonte, const QString &AFonte)
{
    if (!Obriga_fonte_extra_tce())
        return true;
    // For a part name Retorna_Fonte_Extra does not know, only an empty AFonte equals its empty
    // code and passes.
    return AFonte == Retorna_Fonte_Extra(AtpFonte);
}

bool TVerificacoesCadastro::Valida_Fonte_Extra(const QString &Foninduso, const QString &FONGRUPO,
                                               const QString &Foncodigo, const QString &FONRO,
                                               const QString &VINGRUPO, const QString &VINCODIGO,
                                               const QString &TipoValidacao, QString &MsgErro)
{
    Q_UNUSED(Foninduso);
    Q_UNUSED(Foncodigo);
    Q_UNUSED(FONRO);
    MsgErro.clear();
    if (!Obriga_fonte_extra_tce() || UF != QLatin1String("SP"))
        return true;

    // Only the message depends on the kind. An unknown kind still fails the checks below, with
    // MsgErro left empty.
    const TFrasesTipo *frases = frasesDe(TipoValidacao);
    // The group is checked first. A wrong group, for example "01", fails with the group message
    // ending "F.R.Grupo Extra: 19", and the application pair is not tested.
    if (!Fonte_Extra_Valida(QStringLiteral("FONGRUPO"), FONGRUPO)) {
        if (frases)
            MsgErro = QString::fromUtf8(frases->extra) + QStringLiteral("Grupo da Fonte de Recurso Extra!")
                + QUEBRA_LINHA() + QStringLiteral("F.R.Grupo Extra: ") + Retorna_Fonte_Extra(QStringLiteral("FONGRUPO"));
        return false;
    }

    // Group and code are compared as one string: VINGRUPO "190" with VINCODIGO "000" gives
    // "190000" and passes.
    if (Fonte_Extra_Valida(QStringLiteral("VINGRUPOVINCODIGO"), VINGRUPO + VINCODIGO))
        return true;
    if (frases)
        MsgErro = QString::fromUtf8(frases->extra) + QStringLiteral("Código de Aplicação Extra!") + QUEBRA_LINHA()
            + QStringLiteral("C.A.Grupo Extra: ") + Retorna_Fonte_Extra(QStringLiteral("VINGRUPO"))
            + QStringLiteral(" e C.A.Código Extra: ") + Retorna_Fonte_Extra(QStringLiteral("VINCODIGO"));
    return false;
}

// The reverse of Valida_Fonte_Extra: a budget item fails when a part equals its extra-budget code.
// The loop tests parts in the order of partes, and the first match decides. Outside SP from 2021
// every extra code is empty, so every item passes.
bool TVerificacoesCadastro::Valida_Fonte_Orcam(const QString &Foninduso, const QString &FONGRUPO,
                                               const QString &Foncodigo, const QString &FONRO,
                                               const QString &VINGRUPO, const QString &VINCODIGO,
                                               const QString &TipoValidacao, QString &MsgErro)
{
    Q_UNUSED(VINCODIGO);
    MsgErro.clear();

    struct Parte
    {
        // A reference into the caller's arguments, used only while this call runs.
        const QString &informado;
        const char *tipoExtra;
        const char *rotulo;
        const char *assunto;   // what the sentence says the item carries
    };
    const Parte partes[] = {
        {Foninduso, "FONINDUSO", "F.R.Iduso Extra: ", "Iduso da Fonte de Recurso Extra! "},
        {FONGRUPO, "FONGRUPO", "F.R.Grupo Extra: ", "Grupo da Fonte de Recurso Extra! "},
        {Foncodigo, "FONCODIGO", "F.R.Código Extra: ", "Código da Fonte de Recurso Extra! "},
        {FONRO, "FONRO", "F.R.Detalhamento Extra: ", "Detalhamento da Fonte de Recurso Extra! "},
        {VINGRUPO, "VINGRUPO", "C.A.Grupo Extra: ", "Grupo do Código de Aplicação Extra! "},
    };

    for (const Parte &parte : partes) {
        const QString extra = Retorna_Fonte_Extra(QString::fromLatin1(parte.tipoExtra)).trimmed();
        // A part with no extra code is skipped. For example, FONGRUPO "19" matches and fails with
        // "...Grupo da Fonte de Recurso Extra! ", a line break, then "F.R.Grupo Extra: 19".
        if (extra.isEmpty() || parte.informado != extra)
            continue;
        const TFrasesTipo *frases = frasesDe(TipoValidacao);
        // As in Valida_Fonte_Extra, an unknown kind fails with MsgErro left empty.
        if (!frases)
            return false;
        MsgErro = QString::fromUtf8(frases->orcamento) + QString::fromUtf8(parte.assunto) + QUEBRA_LINHA()
            + QString::fromUtf8(parte.rotulo) + extra;
        return false;
    }
    return true;
}

// Revenue-code rules: the structure of 2018 on, the number of levels and
// the edit mask of each state's code, the length its table keeps, and the
// accounts of a revenue code.

#include "pcasp/PCASP.h"
#include "pcasp/PCASPDataAccess.h"

#include "platform/db/DataPacket.h"
#include "platform/os/SysUtils.h"

namespace {

// Digits a state's revenue table keeps: up to 2017, 2018, 2019-2020, from 2021.
struct TTamanhoCodre
{
    TPCASPUF Uf;
    int Tamanhos[4];
};

// Looked up by Uf in TCodre::ToString. Tamanhos is indexed by the year band 0 to 3 that ToString
// derives, and each state appears once, so a single row decides. A state with no row, ES among
// them, keeps 8 digits in every band.
const TTamanhoCodre tamanhosCodre[] = {
    {UfAC, {8, 10, 10, 10}},  {UfAL, {16, 14, 14, 14}}, {UfBA, {8, 12, 12, 12}},  {UfCE, {8, 10, 10, 10}},
    {UfMA, {8, 8, 8, 10}},    {UfMS, {8, 8, 8, 12}},    {UfMT, {10, 14, 14, 14}}, {UfPA, {10, 10, 10, 10}},
    {UfPR, {12, 14, 14, 14}}, {UfRN, {8, 10, 10, 10}},  {UfRO, {14, 14, 14, 14}}, {UfRS, {14, 14, 14, 14}},
    {UfSP, {8, 8, 10, 10}},   {UfTO, {16, 16, 16, 16}},
};

// Compares exactly and case-sensitively against each option in turn. An empty option list yields
// false.
bool em(const QString &valor, std::initializer_list<const char *> opcoes)
{
    for (const char *opcao : opcoes)
        if (valor == QLatin1String(opcao))
            return true;
    return false;
}

}  // namespace

QString TCodre::ToString(TPCASPUF Uf, const QString &_Exerc) const
{
    const int ano = StrToInt(_Exerc);
    // Bands follow the table comment. For example, 2017 gives 0, 2018 gives 1, 2019 or 2020 gives
    // 2, and 2022 gives 3.
    const int faixa = ano >= 2021 ? 3 : ano >= 2019 ? 2 : ano == 2018 ? 1 : 0;
    int tamanho = 8;
    for (const TTamanhoCodre &t : tamanhosCodre)
        if (t.Uf == Uf)
            tamanho = t.Tamanhos[faixa];
    // Dots are stripped before truncating, so the length counts digits only. A code shorter than
    // the length comes back whole: for UfBA in 2019 (length 12), an eight-digit code stays eight
    // digits.
    QString semPontos = Codre;
    semPontos.remove(QLatin1Char('.'));
    return semPontos.left(tamanho);
}

bool TPCASP::NovaEstruturaReceita()
{
    const int ano = Ano();
    // True from 2018 on, except for TO, whose new structure starts in 2019. TO in 2018 gives
    // false, and any state in 2017 gives false.
    return !(ano < 2018 || (FEstado == QLatin1String("TO") && ano == 2018));
}

int TPCASP::NiveisReceita()
{
    // Tests run in order and the first hit wins. MS gives 8 up to 2020 and 10 from 2021. SP, ES
    // and MA give 8 in 2018 and 9 from 2019.
    if (NovaEstruturaReceita()) {
        const int ano = Ano();
        if (em(FEstado, {"RS", "MT", "TO", "RO", "PR", "AL"}))
            return 11;
        if (FEstado == QLatin1String("BA") || (FEstado == QLatin1String("MS") && ano >= 2021))
            return 10;
        if (em(FEstado, {"AC", "CE", "PA", "RN"}) || (em(FEstado, {"SP", "ES", "MA"}) && ano >= 2019))
            return 9;
        return 8;
    }
    if (em(FEstado, {"TO", "AL"}))
        return 11;
    if (em(FEstado, {"RO", "RS"}))
        return 10;
    if (FEstado == QLatin1String("PR"))
        return 9;
    if (em(FEstado, {"MT", "PA", "AC"}))
        return 8;
    return 7;
}

QString TPCASP::MascaraReceita()
{
    const int niveis = NiveisReceita();
    // Uses the same level count. Under the new structure the third and fourth groups hold one
    // digit each, under the old one two, and counts below the listed cases fall to the shortest
    // mask.
    if (NovaEstruturaReceita()) {
        switch (niveis) {
        case 11: return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00\\.00\\.00;1;_");
        case 10: return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00\\.00;1;_");
        case 9: return QStringLiteral("0000\\.00\\.0\\.0\\.00\\.00;1;_");
        default: return QStringLiteral("0000\\.00\\.0\\.0\\.00;1;_");
        }
    }
    switch (niveis) {
    case 11: return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00\\.00\\.00;1;_");
    case 10: return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00\\.00;1;_");
    case 9: return QStringLiteral("0000\\.00\\.00\\.00\\.00\\.00;1;_");
    case 8: return QStringLiteral("0000\\.00\\.00\\.00\\.00;1;_");
    default: return QStringLiteral("0000\\.00\\.00\\.00;1;_");
    }
}

IPCASPReceitaResultRef TPCASP::RetornaReceita(const QString &Codre)
{
    // A state outside the 27 keeps the common length, that of a state
    // without a length of its own (ES).
    const int indice = IndiceUF(FEstado);
    QString codigo = TCodre(Codre).ToString(indice < 0 ? UfES : TPCASPUF(indice), FExercicio);
    codigo.remove(QLatin1Char('.'));

    // The code comes from the caller: it goes into the text quoted.
    const TDataPacket dados = DadosPCASP(QStringLiteral("select * from tabreceita where codre = ") + QuotedStr(codigo)
                                         + QStringLiteral(" and uf = ") + QuotedStr(F_UF_RECEITA)
                                         + QStringLiteral(" and ano = ") + QuotedStr(FExercicio) + QLatin1Char(' '));
    auto resultado = std::make_shared<TPCASPReceitaResult>();
    resultado->SetFILTRO_BALCO_PATRIM_V(CelulaPrimeiraLinha(dados, "FILTRO_VARIACAO").replace(QStringLiteral("/*CONTA*/"), QStringLiteral("BALCO")));
    resultado->SetFILTRO_BALCO_PATRIM_C(CelulaPrimeiraLinha(dados, "FILTRO_COMPETEN").replace(QStringLiteral("/*CONTA*/"), QStringLiteral("BALCO")));
    resultado->SetCONTA_BALCO_PATRIM_V(CelulaPrimeiraLinha(dados, "CONTA_VARIACAO"));
    resultado->SetCONTA_BALCO_PATRIM_C(CelulaPrimeiraLinha(dados, "CONTA_COMPETEN"));
    return resultado;
}

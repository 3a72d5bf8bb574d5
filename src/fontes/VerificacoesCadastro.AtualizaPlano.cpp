// Whether the state audit-court chart of accounts of the exercise database
// (CONPLA_TCE) has to be updated: sentinel accounts that each state's
// chart of a year must hold, or must no longer hold.

#include "fontes/VerificacoesCadastro.h"

#include "platform/db/SQLConnection.h"
#include "platform/db/SQLDataSet.h"

// Probes CONPLA_TCE with a chain of queries and returns true at the first sentinel that shows the
// chart out of date. Which probes run depends on Ano(), UF and VUtilizaPlanoPadrao. Order matters:
// earlier returns decide before later blocks run, and some branches read the row that the last
// probe left open on Qrx.
bool TVerificacoesCadastro::VERIFICA_SE_ATUALIZA_PLANO()
{
    // Runs one probe on Qrx, left open on its result; true when it returned a row.
    auto temLinha = [this](const char *sql) {
        // Closing first lets the one query object be reused for every probe.
        Qrx->Close();
        Qrx->SQL.setText(QString::fromUtf8(sql));
        Qrx->Open();
        return !Qrx->IsEmpty();
    };
    // Reads the current row of the most recent probe, so it must follow a temLinha call; an empty
    // result counts as an empty field.
    auto campoVazio = [this](const char *campo) {
        return Qrx->IsEmpty() || Qrx->FieldByName(QString::fromLatin1(campo))->AsString().trimmed().isEmpty();
    };
    // Exact comparison with UF, so letter case and surrounding spaces matter.
    auto uf = [this](std::initializer_list<const char *> estados) {
        for (const char *e : estados)
            if (UF == QLatin1String(e))
                return true;
        return false;
    };

    const int ano = Ano();

    // An empty chart always needs loading, whatever the state or year.
    if (!temLinha("SELECT FIRST 1 BALCO FROM CONPLA_TCE"))
        return true;
    // From 2021, for every state, an analytical account starting with 23 that has neither a user
    // nor a surplus identifier marks the chart stale.
    if (ano >= 2021
        && temLinha("SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23%' AND USUARIO IS NULL AND TIPO = 'A' "
                    "AND IDENTIFICADOR_SUP_FINAN IS NULL "))
        return true;

    // State sentinels of the year.
    if (uf({"GO"}) && ano == 2023
        && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '49992000%' AND TIPO = 'A' "))
        return true;
    // A probe that finds a row names an account the chart must no longer hold; a negated probe, as
    // for TO below, names one it must hold.
    if (uf({"AL"}) && ano == 2022
        && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23%' AND TIPO = 'A' AND "
                    "COALESCE(IDENTIFICADOR_SUP_FINAN,'X') <> 'P' "))
        return true;
    if (uf({"PA"}) && ano == 2022
        && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '21881010200%' AND TIPO = 'A' "))
        return true;
    // For these four states, 2022 wants the 35245000 account gone, and 2023 wants an analytical
    // 113510801 account with identifier F present.
    if (uf({"SP", "RJ", "AP", "RN"})) {
        if (ano == 2022 && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '35245000%' AND TIPO = 'A' "))
            return true;
        if (ano == 2023
            && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '113510801%' AND TIPO = 'A' AND "
                         "IDENTIFICADOR_SUP_FINAN = 'F' "))
            return true;
    }
    if (uf({"TO"}) && ano == 2022
        && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE FILTRO_TCE IS NOT NULL  AND BALCO LIKE '7211%'  "))
        return true;
    // RO's 2371101 accounts: a debit-nature one is stale in 2020, while 2019 and 2022 on require
    // the nature X version.
    if (uf({"RO"})) {
        if (ano == 2021
            && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '113110199000000%' AND ESPECIFIC = '6' "))
            return true;
        if (ano == 2020
            && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '2371101%' AND D_C ='D' AND TIPO='A' "))
            return true;
        if ((ano == 2019 || ano >= 2022)
            && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '2371101%' AND D_C ='X' AND TIPO='A' "))
            return true;
        if (ano >= 2016 && ano <= 2018
            && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO = '452230100000000' AND D_C = 'C'"))
            return true;
    }

    // Sentinels of the standard chart of accounts.
    if (VUtilizaPlanoPadrao) {
        // These standard-plan sentinels run only when VUtilizaPlanoPadrao is set; they come before
        // the remaining state checks, so a stale standard chart returns before those run.
        if (ano == 2021 && !temLinha("select balco from conpla_tce where balco like '4112199%' AND D_C = 'C' "))
            return true;
        if (ano == 2020
            && !temLinha("select balco from conpla_tce where balco like '114111603%' and IDENTIFICADOR_SUP_FINAN = 'F' "))
            return true;
        if (ano == 2019) {
            if (!temLinha("select balco from conpla_tce where balco like '812311101%' AND DETALHA_ABERTURA = 'S' "))
                return true;
            if (!temLinha("select balco from conpla_tce where balco like '1237501%' AND TIPO = 'A' "))
                return true;
        }
        if (ano == 2018) {
            if (!temLinha("select balco from conpla_tce where balco like '812311010%' AND TIPO = 'A' AND DETALHA_14 = "
                          "'S' "))
                return true;
            // In 2018 any analytical 23 account whose identifier lies outside P and X marks the
            // chart stale.
            if (temLinha("select balco from conpla_tce where balco like '23%' and tipo = 'A' and identificador_sup_finan "
                         "not in ('P','X') "))
                return true;
        }
        if (ano == 2017) {
            if (!temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '431919700%' "))
                return true;
            if (!temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '211110500%' AND TIPO = 'S' "))
                return true;
        }
    }

    // Further state sentinels.
    if (uf({"RR"})) {
        // RR's checks cover only 2015 to 2018; other years pass through this block unchanged.
        if (ano >= 2017 && ano <= 2018
            && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '821120100%' AND TIPO = 'A' "))
            return true;
        if (ano == 2016
            && temLinha("SELECT FIRST 1 balco FROM CONPLA_TCE WHERE BALCO like '622130100%' and especific like '%(9) "
                        "Emissão de empenho e   (7)%'"))
            return true;
        if (ano == 2015 && temLinha("SELECT FIRST 1 balco FROM CONPLA_TCE WHERE BALCO like '115611%'"))
            return true;
    }
    if (uf({"AM"})) {
        if (ano == 2015 && !temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO = '622920101' "))
            return true;
        if (ano == 2016 && temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO = '638000000' "))
            return true;
    }
    if (uf({"MT"})) {
        if (ano == 2016 && !temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '211110152%' "))
            return true;
        // From 2017 every MT chart must hold 21111010401, and 2017 also needs an analytical 237
        // account.
        if (ano >= 2017 && !temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '21111010401%' "))
            return true;
        if (ano == 2017
            && !temLinha("select first 1 balco, identificador_sup_finan from conpla_tce where tipo = 'A' and balco "
                         "like '237%' order by identificador_sup_finan asc "))
            return true;
        if (ano == 2020
            && !temLinha("select first 1 balco from conpla_tce where tipo = 'A' and balco like '73211%' and especific "
                         "like '%(58)%' "))
            return true;
    }
    if (uf({"MG"})) {
        if (ano == 2019 && temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '312110200%' "))
            return true;
        if (ano == 2018 && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '2189198%' "))
            return true;
        if (ano == 2017 && !temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '2112206%' AND TIPO = 'A' "))
            return true;
    }
    // For MS in 2020 and 2021 the chart is stale if it lacks an analytical 113510801 account or
    // has any account without N2.
    if (uf({"MS"}) && ano >= 2020 && ano <= 2021) {
        if (!temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '113510801%' AND TIPO = 'A' "))
            return true;
        if (temLinha("SELECT balco FROM CONPLA_TCE WHERE (N2 IS NULL) "))
            return true;
    }
    if (uf({"TO"}) && ano == 2023
        && temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '72113040001000000%' AND TIPO = 'A' "))
        return true;
    if (uf({"PI"})) {
        if (ano == 2015
            && !temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '5211%' and TIPO = 'A' AND ENCERRA=13"))
            return true;
        if (ano == 2016) {
            if (!temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '112110100' "))
                return true;
            if (!temLinha("SELECT A.BALCO FROM CONPLA_TCE A WHERE A.BALCO LIKE '7123109%' "))
                return true;
        }
        if (ano == 2019
            && !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO like '113620101%' AND IDENTIFICADOR_SUP_FINAN = 'X' "))
            return true;
        if (ano == 2020
            && temLinha("SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE BALCO like '23%' AND TIPO = 'A' AND "
                        "IDENTIFICADOR_SUP_FINAN IS NULL "))
            return true;
    }
    if (uf({"PE"})) {
        // Runs for every PE year. The pattern has no wildcard, so it matches the account "237"
        // itself; a blank identifier on the first row in ascending identifier order marks the
        // chart stale.
        if (temLinha("SELECT FIRST 1 IDENTIFICADOR_SUP_FINAN FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '237' "
                     "ORDER BY IDENTIFICADOR_SUP_FINAN ASCENDING")
            && campoVazio("IDENTIFICADOR_SUP_FINAN"))
            return true;
        if (ano == 2016 && temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO like '1211503000%' and TIPO = 'A'"))
            return true;
    }

    // States whose sentinel gives the answer without ending the check.
    bool resultado = false;
    // UF holds one value and RS, BA, PB, PA and PR are distinct, so at most one of these blocks
    // sets resultado. For RS each listed year names an account the chart must hold, and a missing
    // one sets resultado to true.
    if (uf({"RS"})) {
        const char *sql = nullptr;
        if (ano <= 2015)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO like '111111912000000' and tipo = 'S' ";
        else if (ano == 2016)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO like '111110200000000' and tipo = 'S' ";
        else if (ano == 2019)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO = '464010100000000' ";
        else if (ano == 2020)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO = '832310101090000' ";
        else if (ano >= 2021 && ano <= 2023)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO like '6211%' AND D_C = 'X' ";
        // A year without a sentinel of its own says nothing about the chart.
        resultado = sql && !temLinha(sql);
    }
    // Every BA year has a sentinel. 2016, 2017 and 2019 to 2022 use the synthetic 6221100000000
    // account, 2023 on use the analytical one, and 2018 and the years up to 2015 have their own.
    if (uf({"BA"})) {
        const char *sql = nullptr;
        if (ano <= 2015)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '451120200%' AND TIPO = 'S'";
        else if (ano == 2018)
            sql = "SELECT balco FROM CONPLA_TCE WHERE TITCO LIKE 'DDR- DISP. DEST. RECURSO UTILIZADA%' AND BALCO = "
                  "'8211402000000' ";
        else if (ano <= 2022)
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'S'";
        else
            sql = "SELECT balco FROM CONPLA_TCE WHERE BALCO = '6221100000000' AND TIPO = 'A'";
        resultado = !temLinha(sql);
    }
    // The first probe only fills Qrx. An empty result or a blank GRUPO on the first analytical row
    // marks the chart stale in any year, and otherwise only years up to 2015 are probed further.
    if (uf({"PB"})) {
        temLinha("SELECT FIRST 1 GRUPO FROM CONPLA_TCE WHERE TIPO = 'A'");
        if (campoVazio("GRUPO"))
            resultado = true;
        else if (ano <= 2015)
            resultado = !temLinha("SELECT balco FROM CONPLA_TCE WHERE balco like '121210601' and especific like '(5)' ");
    }
    // 2018 is stale without an analytical 8211201 row, and 2019 is stale when 218810101 exists.
    // 2020 returns at once when an analytical 237 row lacks identifier P; through COALESCE, a NULL
    // identifier counts as not P.
    if (uf({"PA"})) {
        if (ano == 2018) {
            temLinha("SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '8211201%'");
            resultado = campoVazio("BALCO");
        } else if (ano == 2019) {
            resultado = temLinha("SELECT FIRST 1 BALCO FROM CONPLA_TCE WHERE TIPO = 'A' AND BALCO LIKE '218810101%'");
        } else if (ano == 2020
                   && temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '237%' AND TIPO = 'A' AND "
                               "COALESCE(IDENTIFICADOR_SUP_FINAN,'X') <> 'P'  ")) {
            return true;
        }
    }

    // Every state but PR ends here with the gathered value, which is false when no block decided.
    if (!uf({"PR"}))
        return resultado;
    // From 2016, PR's answer is simply whether a synthetic 33231 account exists.
    if (ano >= 2016)
        return temLinha("SELECT balco FROM CONPLA_TCE WHERE TIPO = 'S' AND BALCO LIKE '33231%' ORDER BY BALCO ASCENDING");
    // Before 2016, PR first records whether 85315 is missing, then checks the two listed
    // analytical accounts for a blank specification.
    resultado = !temLinha("SELECT balco FROM CONPLA_TCE WHERE BALCO LIKE '85315%' ORDER BY BALCO ASCENDING");
    temLinha("SELECT COUNT(A.BALCO) AS EXISTE FROM CONPLA_TCE A WHERE A.tipo = 'A'  AND COALESCE(A.especific, '') = ''  "
             "AND A.BALCO IN ('2188101010101000000','1111102000000000000') ");
    // COUNT without GROUP BY always returns one row, so the field is read without an emptiness
    // check; any such account means stale at once.
    if (Qrx->FieldByName(QStringLiteral("EXISTE"))->AsInteger() > 0)
        return true;
    // In 2015 the 23581 probe replaces the 85315 result instead of combining with it.
    if (ano == 2015)
        resultado = !temLinha("SELECT BALCO FROM CONPLA_TCE WHERE BALCO LIKE '23581%' ");
    return resultado;
}

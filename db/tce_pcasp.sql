/*
  Reference database TCE_PCASP.FDB of the table-definition folder: the
  public-sector chart-of-accounts rules by state and exercise, shared by
  every client of an installation. Dialect 3, default character set WIN1252.
  Years are kept as text (ANO, EXERCICIO, EXERC_INICIAL) and compared as
  text; "ZZ" in UF stands for the standard (national) tables.
*/

/* Whether each state uses the standard revenue, expense and account
   charts ("S") and from which exercise it keeps the PCASP chart. */
CREATE TABLE ESTADOS_PCASP (
    UF                      VARCHAR(2) NOT NULL,
    NOME                    VARCHAR(40),
    UTILIZA_RECEITA_PADRAO  VARCHAR(1) DEFAULT 'S',
    UTILIZA_DESPESA_PADRAO  VARCHAR(1) DEFAULT 'S',
    UTILIZA_PLANO_PADRAO    VARCHAR(1) DEFAULT 'S',
    EXERC_INICIAL           VARCHAR(4),
    CONSTRAINT PK_ESTADOS_PCASP PRIMARY KEY (UF)
);

/* Revenue natures with their variation and accrual account filters. */
CREATE TABLE TABRECEITA (
    CODRE            VARCHAR(25) NOT NULL,
    UF               VARCHAR(2) NOT NULL,
    ANO              VARCHAR(4) NOT NULL,
    NOMRE            VARCHAR(250),
    TIPO             VARCHAR(1),
    FILTRO_VARIACAO  VARCHAR(500),
    FILTRO_COMPETEN  VARCHAR(500),
    CONTA_VARIACAO   VARCHAR(21),
    CONTA_COMPETEN   VARCHAR(21),
    CONSTRAINT PK_TABRECEITA PRIMARY KEY (CODRE, UF, ANO)
);

/* Expense categories with the accounts of their commitment events. */
CREATE TABLE TABCATEC (
    CATEC            VARCHAR(12) NOT NULL,
    UF               VARCHAR(2) NOT NULL,
    ANO              VARCHAR(4) NOT NULL,
    CATEGORIA        VARCHAR(1),
    GRUPO            VARCHAR(1),
    MODALIDADE       VARCHAR(2),
    ELEMENTO         VARCHAR(2),
    DESDOBRO         VARCHAR(4),
    TIPO             VARCHAR(1),
    DESCRICAO        VARCHAR(250),
    EMPENHO_DEBITO   VARCHAR(500),
    EMPENHO_CREDITO  VARCHAR(500),
    CONTA_VARIACAO   VARCHAR(21),
    CONTA_COMPETEN   VARCHAR(21),
    CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC, UF, ANO)
);

/* Versions of the reference data and of the accounting events. */
CREATE TABLE VERSAO (
    NROVERSAO        INTEGER NOT NULL,
    NROVERSAOEVENTO  INTEGER
);

/* Accounting events: the lines (account and side) of each event group. */
CREATE TABLE GRUPO (
    GRUPO   INTEGER NOT NULL,
    EVENTO  VARCHAR(20) NOT NULL,
    CONTA   VARCHAR(21) NOT NULL,
    D_C     VARCHAR(1) NOT NULL,
    ANO     VARCHAR(4) NOT NULL,
    UF      VARCHAR(2) NOT NULL,
    CONSTRAINT PK_GRUPO PRIMARY KEY (GRUPO, EVENTO, ANO, UF)
);

/* Auxiliary files kept in the database. */
CREATE TABLE ARQ_AUX (
    CODIGO   INTEGER NOT NULL,
    NOMEARQ  VARCHAR(100) NOT NULL,
    DADOS    BLOB SUB_TYPE 0,
    CONSTRAINT PK_ARQ_AUX PRIMARY KEY (CODIGO)
);
CREATE INDEX IDX_ARQ_AUX_NOMEARQ ON ARQ_AUX (NOMEARQ);

/* Revenue codes of the current structure (without dots) and the codes of
   the SIOPS list that correspond to them. */
CREATE TABLE CORRELACAO_RECEITA (
    CODRE_ATUAL  VARCHAR(25) NOT NULL,
    CODRE_ANT    VARCHAR(25) NOT NULL,
    UF           VARCHAR(2) NOT NULL,
    CONSTRAINT PK_CORRELACAO_RECEITA PRIMARY KEY (CODRE_ATUAL, CODRE_ANT, UF)
);

/* Funding sources that a revenue nature may use, by state and exercise. */
CREATE TABLE TABRECEITA_FONTE (
    CODRE         VARCHAR(25) NOT NULL,
    EXERCICIO     VARCHAR(4) NOT NULL,
    UF            VARCHAR(2) NOT NULL,
    FRG           VARCHAR(3),
    FRC           VARCHAR(4),
    VINGRUPO      VARCHAR(3),
    FONTE_STN     VARCHAR(10),
    FONTE_ORIGEM  VARCHAR(1) DEFAULT 'N'
);
CREATE INDEX IDX_TABRECEITA_FONTE ON TABRECEITA_FONTE (UF, EXERCICIO, CODRE);

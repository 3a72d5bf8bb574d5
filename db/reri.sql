/*
  Exercise database RERI<year>.FDB of the municipal accounting suite.
  Dialect 3, default character set WIN1252 (the database itself is created
  by the caller; this script only creates its objects).

  Conventions:
  - DB is the entity number of a row in a database that keeps several
    entities; a new row without one (NULL or negative) takes the session's
    entity set by SET_CONTEXTO('_DB', ...) when that is 0 or more, else 0.
  - Surrogate keys (PK_<TABLE>, PKEMP, NLANC, REG, ...) come from a sequence
    when the insert leaves them NULL or sends a negative placeholder; an
    explicit positive key is kept and moves the sequence past it.
  - Amounts are NUMERIC(15,2); a negative commitment (DESPES.VADEM) is an
    annulment of the commitment named in PKEMP_ANULADO; negative
    liquidations and payments are reversals.
  - Revenue deductions are postings (RECEIT) with a negative VAREC on a
    deduction record, FICHADEDUZ naming the revenue record they deduct from.
*/

/* ------------------------------------------------------------------ */
/* Domains                                                             */
/* ------------------------------------------------------------------ */

CREATE DOMAIN DM_DB AS INTEGER;
CREATE DOMAIN DM_VALOR AS NUMERIC(15,2);
CREATE DOMAIN DM_FLAG AS VARCHAR(1);
CREATE DOMAIN DM_CODRE AS VARCHAR(25);
CREATE DOMAIN DM_CATEC AS VARCHAR(12);
CREATE DOMAIN DM_FONTE_STN AS VARCHAR(10);
CREATE DOMAIN DM_BALCO AS VARCHAR(21);

/* ------------------------------------------------------------------ */
/* Sequences                                                           */
/* ------------------------------------------------------------------ */

CREATE SEQUENCE GEN_CONFIG_RERI;
CREATE SEQUENCE GEN_LOGO;
CREATE SEQUENCE GEN_LOG;
CREATE SEQUENCE GEN_LOG_DB;
CREATE SEQUENCE GEN_SENHA;
CREATE SEQUENCE GEN_RECEIT;
CREATE SEQUENCE GEN_RECALP;
CREATE SEQUENCE GEN_DESALD;
CREATE SEQUENCE GEN_DESPES;
CREATE SEQUENCE GEN_DESLIQ;
CREATE SEQUENCE GEN_ORDPAG;
CREATE SEQUENCE GEN_SUBORD;
CREATE SEQUENCE GEN_RATEIO_PAGAMENTO;
CREATE SEQUENCE GEN_EXTRA;
CREATE SEQUENCE GEN_DESCON;
CREATE SEQUENCE GEN_DESCON_DETALHE;
CREATE SEQUENCE GEN_ORDCAI;
CREATE SEQUENCE GEN_CONSORCIO_FICHA;
CREATE SEQUENCE GEN_CONSORCIO_PREST;
CREATE SEQUENCE GEN_CONSORCIO_PDETALHE;
CREATE SEQUENCE GEN_FONINDUSO;
CREATE SEQUENCE GEN_FONGRUPO;
CREATE SEQUENCE GEN_FONCODIGO;
CREATE SEQUENCE GEN_FONRO;
CREATE SEQUENCE GEN_VINGRUPO;
CREATE SEQUENCE GEN_VINCODIGO;
CREATE SEQUENCE GEN_FONTE_STN;
CREATE SEQUENCE GEN_CONPLA_TCE;
CREATE SEQUENCE GEN_PPA_ACOES;
CREATE SEQUENCE GEN_CADCONV_DETALHE;
CREATE SEQUENCE GEN_PARAMSIOPS;

/* ------------------------------------------------------------------ */
/* Client, entities, settings, audit                                    */
/* ------------------------------------------------------------------ */

/* The public client of the database: one row. */
CREATE TABLE CADCLI (
    MEXER               INTEGER NOT NULL,
    EST                 VARCHAR(2) NOT NULL,
    CGC                 VARCHAR(18),
    CLNT1               VARCHAR(100),
    ENDERE              VARCHAR(100),
    CID                 VARCHAR(60),
    CEP                 VARCHAR(9),
    CIDADE_IBGE         VARCHAR(7),
    PCASP               DM_FLAG,
    SEMXML              DM_FLAG,
    CARREGA_XML         DM_FLAG,
    CICLO_PPA           INTEGER,
    CONTROLE_RESERVA    DM_FLAG,
    EMPRESA             INTEGER,
    CHAVE               VARCHAR(40),
    TRAVA               VARCHAR(10),
    TRAVADIARIO         VARCHAR(10),
    CORR_EXTRA          DM_FLAG,
    SIOPS_FONTE         DM_FLAG,
    BLOQBANCO           DM_FLAG DEFAULT 'N',
    BLOQNOME            VARCHAR(40),
    BLOQMSG             VARCHAR(200),
    TCEMT_NIVELDETALHA  DM_FLAG,
    DB                  DM_DB
);

CREATE TABLE TABEMPRESA (
    EMPRESA          INTEGER NOT NULL,
    NOME             VARCHAR(100) NOT NULL,
    CNPJ             VARCHAR(18),
    CODAUDESP        VARCHAR(10),
    TIPO             INTEGER,
    ABERTURA_DIARIO  DM_FLAG,
    DATA_INICIO      DATE,
    DATA_EXT         DATE,
    CONTA_MATRIZ     DM_BALCO,
    DB               DM_DB,
    CONSTRAINT PK_TABEMPRESA PRIMARY KEY (EMPRESA)
);

CREATE TABLE CONFIG_RERI (
    PK_CONFIG_RERI   INTEGER NOT NULL,
    MODULO           VARCHAR(30) NOT NULL,
    PARAMETRO        VARCHAR(15) NOT NULL,
    DESCRICAO        VARCHAR(100),
    VALOR            VARCHAR(255),
    TIPO             VARCHAR(50),
    VALORESVALIDOS   VARCHAR(100),
    DETALHAMENTO     BLOB SUB_TYPE TEXT,
    DB               DM_DB,
    CONSTRAINT PK_CONFIG_RERI PRIMARY KEY (PK_CONFIG_RERI),
    CONSTRAINT UNQ1_CONFIG_RERI UNIQUE (MODULO, PARAMETRO, DB)
);

/* Script version of the database structure. */
CREATE TABLE VERSAO (
    NROSCRIPT        INTEGER NOT NULL,
    DATA_ATUALIZACAO TIMESTAMP DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE LOGO (
    PK_LOGO  INTEGER NOT NULL,
    LOGO     BLOB SUB_TYPE 0,
    MOSTRA   DM_FLAG DEFAULT 'N',
    DB       DM_DB,
    CONSTRAINT PK_LOGO PRIMARY KEY (PK_LOGO)
);

CREATE TABLE LOG (
    PK_LOG   INTEGER NOT NULL,
    DB       DM_DB,
    USUARIO  VARCHAR(40),
    DATA     DATE,
    HORA     TIME,
    ACAO     VARCHAR(20),
    TIPO     VARCHAR(50),
    CODIGO   VARCHAR(40),
    CONSTRAINT PK_LOG PRIMARY KEY (PK_LOG)
);
CREATE INDEX IDX_LOG_DATA ON LOG (DATA);

CREATE TABLE LOG_DB (
    PK_LOG_DB   INTEGER NOT NULL,
    DB          DM_DB,
    ID          INTEGER,
    DATA        TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    USUARIO     VARCHAR(255),
    CPF         VARCHAR(18),
    ACAO        VARCHAR(20),
    TABELA      VARCHAR(60),
    LOG         BLOB SUB_TYPE TEXT,
    SQL         BLOB SUB_TYPE TEXT,
    CAMINHOARQ  VARCHAR(255),
    NOMEARQ     VARCHAR(100),
    VERSAOARQ   VARCHAR(30),
    CONSTRAINT PK_LOG_DB PRIMARY KEY (PK_LOG_DB)
);

CREATE TABLE SENHA (
    PK_SENHA  INTEGER NOT NULL,
    LOGIN     VARCHAR(40) NOT NULL,
    NOME      VARCHAR(60),
    CPF       VARCHAR(18),
    DB        DM_DB,
    CONSTRAINT PK_SENHA PRIMARY KEY (PK_SENHA)
);

/* Settings of the SIOPS module. The settings screen never fills CODIGO:
   a new row takes the sequence's next value (procedures.sql). */
CREATE TABLE PARAMSIOPS (
    CODIGO          INTEGER NOT NULL,
    CODIGO_EMPRESA  INTEGER,
    USA_FUNDO       DM_FLAG,
    DB              DM_DB,
    CONSTRAINT PK_PARAMSIOPS PRIMARY KEY (CODIGO)
);

CREATE TABLE TABMUNICIPIO (
    CODIGO            VARCHAR(7) NOT NULL,
    NOME              VARCHAR(100),
    UF                VARCHAR(2),
    LATITUDE_MINIMA   NUMERIC(10,6),
    LATITUDE_MAXIMA   NUMERIC(10,6),
    LONGITUDE_MINIMA  NUMERIC(10,6),
    LONGITUDE_MAXIMA  NUMERIC(10,6),
    CONSTRAINT PK_TABMUNICIPIO PRIMARY KEY (CODIGO)
);

/* ------------------------------------------------------------------ */
/* Funding-source registry                                              */
/* ------------------------------------------------------------------ */
/* Codes are not unique by constraint: the registry update edits the first
   row of a code and the suite tolerates duplicates left by older lists. */

CREATE TABLE FONINDUSO (
    PK_FONINDUSO  INTEGER NOT NULL,
    FONINDUSO     INTEGER NOT NULL,
    DESCRICAO     VARCHAR(250),
    DB            DM_DB,
    CONSTRAINT PK_FONINDUSO PRIMARY KEY (PK_FONINDUSO)
);
CREATE INDEX IDX_FONINDUSO_CODIGO ON FONINDUSO (FONINDUSO);

CREATE TABLE FONGRUPO (
    PK_FONGRUPO   INTEGER NOT NULL,
    FONGRUPO      VARCHAR(3) NOT NULL,
    FONTIPO       VARCHAR(2),
    FONGRUPODESC  VARCHAR(250) NOT NULL,
    FONGRUPOTCE   VARCHAR(10),
    DB            DM_DB,
    CONSTRAINT PK_FONGRUPO PRIMARY KEY (PK_FONGRUPO)
);
CREATE INDEX IDX_FONGRUPO_CODIGO ON FONGRUPO (FONGRUPO);

CREATE TABLE FONCODIGO (
    PK_FONCODIGO   INTEGER NOT NULL,
    FONCODIGO      VARCHAR(4) NOT NULL,
    TIPO           VARCHAR(1),
    FONCODIGODESC  VARCHAR(250) NOT NULL,
    VINCULADO      DM_FLAG,
    DB             DM_DB,
    CONSTRAINT PK_FONCODIGO PRIMARY KEY (PK_FONCODIGO)
);
CREATE INDEX IDX_FONCODIGO_CODIGO ON FONCODIGO (FONCODIGO);

CREATE TABLE FONRO (
    PK_FONRO      INTEGER NOT NULL,
    FONRO         BIGINT NOT NULL,
    DESCRICAO     VARCHAR(250),
    FILTROPADRAO  VARCHAR(250),
    DB            DM_DB,
    CONSTRAINT PK_FONRO PRIMARY KEY (PK_FONRO)
);
CREATE INDEX IDX_FONRO_CODIGO ON FONRO (FONRO);

CREATE TABLE VINGRUPO (
    PK_VINGRUPO   INTEGER NOT NULL,
    VINGRUPO      VARCHAR(3) NOT NULL,
    VINGRUPONOME  VARCHAR(250),
    NOME_ANT      VARCHAR(250),
    DB            DM_DB,
    CONSTRAINT PK_VINGRUPO PRIMARY KEY (PK_VINGRUPO)
);
CREATE INDEX IDX_VINGRUPO_CODIGO ON VINGRUPO (VINGRUPO);

CREATE TABLE VINCODIGO (
    PK_VINCODIGO    INTEGER NOT NULL,
    VINGRUPO        VARCHAR(3) NOT NULL,
    VINCODIGO       VARCHAR(3) NOT NULL,
    VINCODIGONOME   VARCHAR(250),
    NOME_ANT        VARCHAR(250),
    DETALHAMENTO    VARCHAR(250),
    PADRAO          DM_FLAG,
    FILTROPADRAO    VARCHAR(250),
    VINCODIGO_TCE   VARCHAR(10),
    DB              DM_DB,
    CONSTRAINT PK_VINCODIGO PRIMARY KEY (PK_VINCODIGO)
);
CREATE INDEX IDX_VINCODIGO_CODIGO ON VINCODIGO (VINGRUPO, VINCODIGO);

/* Federal (STN) funding-source codes. */
CREATE TABLE FONTE_STN (
    PK_FONTE_STN  INTEGER NOT NULL,
    FONTE_STN     DM_FONTE_STN NOT NULL,
    NOME          VARCHAR(250),
    FUNCAO        VARCHAR(1024),
    DB            DM_DB,
    CONSTRAINT PK_FONTE_STN PRIMARY KEY (PK_FONTE_STN)
);
CREATE INDEX IDX_FONTE_STN_CODIGO ON FONTE_STN (FONTE_STN);

/* ------------------------------------------------------------------ */
/* Charts and classifications                                           */
/* ------------------------------------------------------------------ */

/* Revenue chart (natures of revenue). TIPO "S" synthetic, "A" analytic. */
CREATE TABLE RECTAB (
    CODRE         DM_CODRE NOT NULL,
    NOMRE         VARCHAR(60) NOT NULL,
    TIPO          VARCHAR(1) DEFAULT 'A',
    CODRENUMERO   VARCHAR(25),
    CODRE_ORIGEM  DM_CODRE,
    VALIDO        DM_FLAG DEFAULT 'S',
    CONTA_MATRIZ  DM_BALCO,
    DB            DM_DB,
    CONSTRAINT PK_RECTAB PRIMARY KEY (CODRE)
);

/* Expense categories (economic classification down to the sub-element). */
CREATE TABLE TABCATEC (
    CATEC             DM_CATEC NOT NULL,
    NOME              VARCHAR(60) NOT NULL,
    CATEGORIA         VARCHAR(1),
    GRUPO             VARCHAR(1),
    MODALIDADE        VARCHAR(2),
    ELEMENTO          VARCHAR(2),
    DESDOBRO          VARCHAR(4),
    TIPO_CAT          VARCHAR(1) DEFAULT 'A',
    VALIDO            DM_FLAG DEFAULT 'S',
    EXCLUIDO          DM_FLAG DEFAULT 'N',
    CONTA_SIOPS_2016  VARCHAR(25),
    CONTA_MATRIZ      DM_BALCO,
    DB                DM_DB,
    CONSTRAINT PK_TABCATEC PRIMARY KEY (CATEC)
);
CREATE INDEX IDX_TABCATEC_CLASSIFICACAO ON TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO);

CREATE TABLE TABCATEC_SUB (
    CATECSUB   VARCHAR(14) NOT NULL,
    NOME       VARCHAR(100),
    VALIDO     DM_FLAG DEFAULT 'S',
    IMPORTADO  DM_FLAG DEFAULT 'N',
    /* The accounts of the commitment events of an entity's own sub-detail. */
    EMPENHO_DEBITO   VARCHAR(500),
    EMPENHO_CREDITO  VARCHAR(500),
    CONTA_VARIACAO   DM_BALCO,
    CONTA_COMPETEN   DM_BALCO,
    DB         DM_DB,
    CONSTRAINT PK_TABCATEC_SUB PRIMARY KEY (CATECSUB)
);

CREATE TABLE TABSUBFUNCAO (
    SUBFUNCAO  VARCHAR(3) NOT NULL,
    NOME       VARCHAR(100) NOT NULL,
    DB         DM_DB,
    CONSTRAINT PK_TABSUBFUNCAO PRIMARY KEY (SUBFUNCAO)
);

/* Budget function and sub-function pairs with their balance-matrix code. */
CREATE TABLE TABFUNCAOSUBFUNCAO (
    FUNCAO        VARCHAR(2) NOT NULL,
    SUBFUNCAO     VARCHAR(3) NOT NULL,
    CONTA_MATRIZ  DM_BALCO,
    DB            DM_DB,
    CONSTRAINT PK_TABFUNCAOSUBFUNCAO PRIMARY KEY (FUNCAO, SUBFUNCAO)
);

/* Budget units. */
CREATE TABLE TABUNIDADE (
    CODLO    VARCHAR(8) NOT NULL,
    NOME     VARCHAR(100) NOT NULL,
    EMPRESA  INTEGER,
    CODTCE   VARCHAR(20),
    DB       DM_DB,
    CONSTRAINT PK_TABUNIDADE PRIMARY KEY (CODLO)
);

/* Creditors. */
CREATE TABLE DESFOR (
    CODIF  INTEGER NOT NULL,
    NOME   VARCHAR(100) NOT NULL,
    CGC    VARCHAR(18),
    DB     DM_DB,
    CONSTRAINT PK_DESFOR PRIMARY KEY (CODIF)
);

/* State audit-court chart of accounts. */
CREATE TABLE CONPLA_TCE (
    PK_CONPLA_TCE            INTEGER NOT NULL,
    BALCO                    DM_BALCO NOT NULL,
    TITCO                    VARCHAR(90),
    D_C                      VARCHAR(1),
    TIPO                     VARCHAR(1),
    GRUPO                    VARCHAR(1),
    N2                       VARCHAR(2),
    ESPECIFIC                VARCHAR(50),
    FUNCAO                   BLOB SUB_TYPE TEXT,
    CREDIT                   DOUBLE PRECISION DEFAULT 0,
    DEBIT                    DOUBLE PRECISION DEFAULT 0,
    SALDO                    DOUBLE PRECISION DEFAULT 0,
    IDENTIFICADOR_SUP_FINAN  VARCHAR(1),
    USUARIO                  VARCHAR(40),
    FILTRO_TCE               VARCHAR(250),
    DETALHA_ABERTURA         DM_FLAG,
    DETALHA_14               DM_FLAG,
    ENCERRA                  INTEGER,
    DB                       DM_DB,
    CONSTRAINT PK_CONPLA_TCE PRIMARY KEY (PK_CONPLA_TCE)
);
CREATE INDEX IDX_CONPLA_TCE_BALCO ON CONPLA_TCE (BALCO);

/* ------------------------------------------------------------------ */
/* Revenue                                                              */
/* ------------------------------------------------------------------ */

/* Revenue records of the exercise. PREVISAO is the initial forecast. */
CREATE TABLE RECDIS (
    FICHA             INTEGER NOT NULL,
    CODRE             DM_CODRE NOT NULL,
    EMPRESA           INTEGER,
    EXTRA             DM_FLAG DEFAULT 'N' NOT NULL,
    FICHA_EXTRA       INTEGER,
    PREVISAO          DM_VALOR DEFAULT 0 NOT NULL,
    CONTA_SIOPS_2016  VARCHAR(25),
    COD_TCE           VARCHAR(25),
    CONTR_VARIACAO    DM_FLAG,
    FONINDUSO         INTEGER,
    FONGRUPO          VARCHAR(3),
    FONCODIGO         VARCHAR(4),
    FONRO             BIGINT,
    VINGRUPO          VARCHAR(3),
    VINCODIGO         VARCHAR(3),
    FONTE_STN         DM_FONTE_STN,
    TIPO_MSC          VARCHAR(2),
    DB                DM_DB,
    CONSTRAINT PK_RECDIS PRIMARY KEY (FICHA),
    CONSTRAINT FK_RECDIS_RECTAB FOREIGN KEY (CODRE) REFERENCES RECTAB (CODRE) ON UPDATE CASCADE
);
CREATE INDEX IDX_RECDIS_CONTA_SIOPS ON RECDIS (CONTA_SIOPS_2016);

/* Revenue records of the budget law, and their budgeted deductions. */
CREATE TABLE RECORC (
    FICHA           INTEGER NOT NULL,
    CODRE           DM_CODRE,
    EMPRESA         INTEGER,
    VALOR           DM_VALOR DEFAULT 0,
    CONTR_VARIACAO  DM_FLAG,
    FONINDUSO       INTEGER,
    FONGRUPO        VARCHAR(3),
    FONCODIGO       VARCHAR(4),
    FONRO           BIGINT,
    VINGRUPO        VARCHAR(3),
    VINCODIGO       VARCHAR(3),
    FONTE_STN       DM_FONTE_STN,
    DB              DM_DB,
    CONSTRAINT PK_RECORC PRIMARY KEY (FICHA)
);

CREATE TABLE RECORC_DEDUCOES (
    FICHA        INTEGER NOT NULL,
    CODRE        DM_CODRE NOT NULL,
    CODRE_REF    DM_CODRE NOT NULL,
    CONTA_SIOPS  VARCHAR(25),
    VALOR        DM_VALOR DEFAULT 0,
    COD_TCE      VARCHAR(25),
    DB           DM_DB,
    CONSTRAINT PK_RECORC_DEDUCOES PRIMARY KEY (FICHA, CODRE_REF)
);

/* Revenue collected (and deductions, as negative postings). */
CREATE TABLE RECEIT (
    NLANC       INTEGER NOT NULL,
    FICHA       INTEGER NOT NULL,
    DTLAN       DATE NOT NULL,
    VAREC       DM_VALOR NOT NULL,
    FICHADEDUZ  INTEGER,
    PKEMP       INTEGER,
    EMPRESA     INTEGER,
    CONTA       INTEGER,
    CONTAD      INTEGER,
    HISTORICO   VARCHAR(200),
    DB          DM_DB,
    CONSTRAINT PK_RECEIT PRIMARY KEY (NLANC),
    CONSTRAINT FK_RECEIT_RECDIS FOREIGN KEY (FICHA) REFERENCES RECDIS (FICHA) ON UPDATE CASCADE,
    CONSTRAINT FK_RECEIT_FICHADEDUZ FOREIGN KEY (FICHADEDUZ) REFERENCES RECDIS (FICHA) ON UPDATE CASCADE
);
CREATE INDEX IDX_RECEIT_DTLAN ON RECEIT (DTLAN);

/* Changes of the revenue forecast. */
CREATE TABLE RECALP (
    NLANC      INTEGER NOT NULL,
    FICHA      INTEGER NOT NULL,
    DTLAN      DATE NOT NULL,
    VALOR      DM_VALOR NOT NULL,
    HISTORICO  VARCHAR(200),
    DB         DM_DB,
    CONSTRAINT PK_RECALP PRIMARY KEY (NLANC),
    CONSTRAINT FK_RECALP_RECDIS FOREIGN KEY (FICHA) REFERENCES RECDIS (FICHA) ON UPDATE CASCADE
);
CREATE INDEX IDX_RECALP_DTLAN ON RECALP (DTLAN);

/* ------------------------------------------------------------------ */
/* Expense                                                              */
/* ------------------------------------------------------------------ */

/* Extra-budget records. */
CREATE TABLE EXTRA (
    PK_EXTRA    INTEGER NOT NULL,
    EXTRA       INTEGER NOT NULL,
    EMPRESA     INTEGER,
    NOME        VARCHAR(100),
    BALCO       DM_BALCO,
    EXTRA_ANT   INTEGER,
    FONINDUSO   INTEGER,
    FONGRUPO    VARCHAR(3),
    FONCODIGO   VARCHAR(4),
    FONRO       BIGINT,
    VINGRUPO    VARCHAR(3),
    VINCODIGO   VARCHAR(3),
    FONTE_STN   DM_FONTE_STN,
    TIPO_MSC    VARCHAR(2),
    DB          DM_DB,
    CONSTRAINT PK_EXTRA PRIMARY KEY (PK_EXTRA),
    CONSTRAINT UNQ1_EXTRA UNIQUE (EMPRESA, EXTRA, DB)
);

/* Expense records: budget records (EXTRA 'N') with their initial
   appropriation DOTAC and balance SATUA, and extra-budget records (EXTRA
   'S'), among them those of unpaid commitments of earlier exercises
   (BALCO 3211..., RPROC 'S' processed / 'N' unprocessed). */
CREATE TABLE DESDIS (
    FICHA        INTEGER NOT NULL,
    EMPRESA      INTEGER,
    EXTRA        DM_FLAG DEFAULT 'N' NOT NULL,
    FICHA_EXTRA  INTEGER,
    TIPO         VARCHAR(2),
    CODLO        VARCHAR(8),
    CFPRO        VARCHAR(21),
    FUNCAO       VARCHAR(2),
    SUBFUNCAO    VARCHAR(3),
    CATEC        DM_CATEC,
    CATEGORIA    VARCHAR(1),
    GRUPO        VARCHAR(1),
    MODALIDADE   VARCHAR(2),
    ELEMENTO     VARCHAR(2),
    DESDOBRO     VARCHAR(4),
    DOTAC        DM_VALOR DEFAULT 0 NOT NULL,
    SATUA        DM_VALOR,
    CREDITO      VARCHAR(2),
    BALCO        DM_BALCO,
    RPROC        DM_FLAG,
    FONTE_STN    DM_FONTE_STN,
    TIPO_MSC     VARCHAR(2),
    COMPFR_STN   INTEGER,
    FONINDUSO    INTEGER,
    FONGRUPO     VARCHAR(3),
    FONCODIGO    VARCHAR(4),
    FONRO        BIGINT,
    VINGRUPO     VARCHAR(3),
    VINCODIGO    VARCHAR(3),
    DB           DM_DB,
    CONSTRAINT PK_DESDIS PRIMARY KEY (FICHA),
    CONSTRAINT FK_DESDIS_TABCATEC FOREIGN KEY (CATEC) REFERENCES TABCATEC (CATEC) ON UPDATE CASCADE
);
CREATE INDEX IDX_DESDIS_FUNCAO ON DESDIS (FUNCAO, SUBFUNCAO);
CREATE INDEX IDX_DESDIS_FONTE_STN ON DESDIS (FONTE_STN);

/* Expense records of the budget law. */
CREATE TABLE DESORC (
    FICHA      INTEGER NOT NULL,
    EMPRESA    INTEGER,
    CODLO      VARCHAR(8),
    CFPRO      VARCHAR(21),
    CATEC      DM_CATEC,
    DOTAC      DM_VALOR DEFAULT 0,
    FONINDUSO  INTEGER,
    FONGRUPO   VARCHAR(3),
    FONCODIGO  VARCHAR(4),
    FONRO      BIGINT,
    VINGRUPO   VARCHAR(3),
    VINCODIGO  VARCHAR(3),
    FONTE_STN  DM_FONTE_STN,
    DB         DM_DB,
    CONSTRAINT PK_DESORC PRIMARY KEY (FICHA)
);

/* Appropriation changes: supplementary credits (positive) and reductions
   (negative). */
CREATE TABLE DESALD (
    NLANC      INTEGER NOT NULL,
    FICHA      INTEGER NOT NULL,
    DTLAN      DATE NOT NULL,
    VALOR      DM_VALOR NOT NULL,
    TIPO       VARCHAR(1),
    DECRETO    VARCHAR(20),
    HISTORICO  VARCHAR(200),
    DB         DM_DB,
    CONSTRAINT PK_DESALD PRIMARY KEY (NLANC),
    CONSTRAINT FK_DESALD_DESDIS FOREIGN KEY (FICHA) REFERENCES DESDIS (FICHA) ON UPDATE CASCADE
);
CREATE INDEX IDX_DESALD_DTLAN ON DESALD (DTLAN);

/* Commitments. A row with PKEMP_ANULADO is the annulment (negative VADEM)
   of that commitment; VAPAG and ANULA of a commitment carry the totals of
   its payments and annulments. An unpaid commitment of an earlier exercise
   is registered on an extra-budget record with ANO_RESTO and the former
   programme classification CFPRO_ANT. ANO_REF is the exercise that a
   compensating expense refers to. */
CREATE TABLE DESPES (
    PKEMP          INTEGER NOT NULL,
    PKEMP_ANULADO  INTEGER,
    PKEMPE         INTEGER,
    NEMPG          INTEGER,
    TPEM           VARCHAR(2),
    FICHA          INTEGER NOT NULL,
    EMPRESA        INTEGER,
    CODIF          INTEGER,
    DATAE          DATE NOT NULL,
    VADEM          DM_VALOR NOT NULL,
    VAPAG          DM_VALOR DEFAULT 0 NOT NULL,
    ANULA          DM_VALOR DEFAULT 0 NOT NULL,
    CATEC          DM_CATEC,
    CATEGORIA      VARCHAR(1),
    GRUPO          VARCHAR(1),
    MODALIDADE     VARCHAR(2),
    ELEMENTO       VARCHAR(2),
    DESDOBRO       VARCHAR(4),
    FONTE_STN      DM_FONTE_STN,
    TIPO_MSC       VARCHAR(2),
    COMPFR_STN     INTEGER,
    ANO_RESTO      INTEGER,
    ANO_REF        INTEGER,
    CFPRO_ANT      VARCHAR(21),
    HISTORICO      VARCHAR(200),
    DB             DM_DB,
    CONSTRAINT PK_DESPES PRIMARY KEY (PKEMP),
    CONSTRAINT FK_DESPES_DESDIS FOREIGN KEY (FICHA) REFERENCES DESDIS (FICHA) ON UPDATE CASCADE,
    CONSTRAINT FK_DESPES_ANULADO FOREIGN KEY (PKEMP_ANULADO) REFERENCES DESPES (PKEMP),
    CONSTRAINT FK_DESPES_TABCATEC FOREIGN KEY (CATEC) REFERENCES TABCATEC (CATEC) ON UPDATE CASCADE
);
CREATE INDEX IDX_DESPES_DATAE ON DESPES (DATAE);
CREATE INDEX IDX_DESPES_NEMPG ON DESPES (NEMPG);

ALTER TABLE RECEIT ADD CONSTRAINT FK_RECEIT_DESPES FOREIGN KEY (PKEMP) REFERENCES DESPES (PKEMP);

/* Liquidations of commitments (negative VALIQ: reversal). */
CREATE TABLE DESLIQ (
    PKLIQ      INTEGER NOT NULL,
    PKEMP      INTEGER NOT NULL,
    NLIQ       INTEGER,
    DATAL      DATE NOT NULL,
    VALIQ      DM_VALOR NOT NULL,
    HISTORICO  VARCHAR(200),
    DB         DM_DB,
    CONSTRAINT PK_DESLIQ PRIMARY KEY (PKLIQ),
    CONSTRAINT FK_DESLIQ_DESPES FOREIGN KEY (PKEMP) REFERENCES DESPES (PKEMP) ON DELETE CASCADE
);
CREATE INDEX IDX_DESLIQ_DATAL ON DESLIQ (DATAL);

/* Payment orders and the commitments each one pays. COMP 'S': paid. */
CREATE TABLE ORDPAG (
    ORDPG     INTEGER NOT NULL,
    ORDPGSEQ  INTEGER,
    EMPRESA   INTEGER,
    DTORD     DATE,
    VALOR     DM_VALOR DEFAULT 0,
    COMP      DM_FLAG DEFAULT 'N',
    DB        DM_DB,
    CONSTRAINT PK_ORDPAG PRIMARY KEY (ORDPG)
);

CREATE TABLE SUBORD (
    PK_SUBORD  INTEGER NOT NULL,
    ORDPG      INTEGER NOT NULL,
    PKEMP      INTEGER NOT NULL,
    VALOR      DM_VALOR DEFAULT 0,
    DB         DM_DB,
    CONSTRAINT PK_SUBORD PRIMARY KEY (PK_SUBORD),
    CONSTRAINT FK_SUBORD_ORDPAG FOREIGN KEY (ORDPG) REFERENCES ORDPAG (ORDPG) ON DELETE CASCADE,
    CONSTRAINT FK_SUBORD_DESPES FOREIGN KEY (PKEMP) REFERENCES DESPES (PKEMP)
);

/* ------------------------------------------------------------------ */
/* Cash and bank                                                        */
/* ------------------------------------------------------------------ */

CREATE TABLE DESCON (
    PK_DESCON  INTEGER NOT NULL,
    CONTA      INTEGER NOT NULL,
    EMPRESA    INTEGER,
    NOME       VARCHAR(100),
    BANCO      VARCHAR(10),
    AGENCIA    VARCHAR(10),
    NUMERO     VARCHAR(20),
    BALCO      DM_BALCO,
    FONINDUSO  INTEGER,
    FONGRUPO   VARCHAR(3),
    FONCODIGO  VARCHAR(4),
    FONRO      BIGINT,
    VINGRUPO   VARCHAR(3),
    VINCODIGO  VARCHAR(3),
    DB         DM_DB,
    CONSTRAINT PK_DESCON PRIMARY KEY (PK_DESCON),
    CONSTRAINT UNQ1_DESCON UNIQUE (CONTA)
);

/* Details (funding source and application) of a bank account; CONTA repeats
   the account's number and is filled from it when omitted. */
CREATE TABLE DESCON_DETALHE (
    PK_DESCON_DETALHE  INTEGER NOT NULL,
    FK_DESCON          INTEGER NOT NULL,
    CONTA              INTEGER NOT NULL,
    CONTAD             INTEGER NOT NULL,
    CONTADNUM          VARCHAR(20),
    DESCRICAO          VARCHAR(100),
    FONTE_STN          DM_FONTE_STN,
    TIPO_MSC           VARCHAR(2),
    FONINDUSO          INTEGER,
    FONGRUPO           VARCHAR(3),
    FONCODIGO          VARCHAR(4),
    FONRO              BIGINT,
    VINGRUPO           VARCHAR(3),
    VINCODIGO          VARCHAR(3),
    BALCO_TCE          DM_BALCO,
    BALCO_RERI         DM_BALCO,
    ISF                VARCHAR(1),
    DATA_ENCERRAMENTO  DATE,
    DB                 DM_DB,
    CONSTRAINT PK_DESCON_DETALHE PRIMARY KEY (PK_DESCON_DETALHE),
    CONSTRAINT UNQ1_DESCON_DETALHE UNIQUE (CONTA, CONTAD),
    CONSTRAINT FK_DESCON_DETALHE_DESCON FOREIGN KEY (FK_DESCON) REFERENCES DESCON (PK_DESCON) ON DELETE CASCADE
);

/* Cash book: movements of the bank-account details (CREDI in, DEBIT out). */
CREATE TABLE ORDCAI (
    REG        INTEGER NOT NULL,
    CONTA      INTEGER NOT NULL,
    CONTAD     INTEGER NOT NULL,
    DTLAN      DATE NOT NULL,
    CREDI      DM_VALOR DEFAULT 0 NOT NULL,
    DEBIT      DM_VALOR DEFAULT 0 NOT NULL,
    HISTORICO  VARCHAR(200),
    DB         DM_DB,
    CONSTRAINT PK_ORDCAI PRIMARY KEY (REG),
    CONSTRAINT FK_ORDCAI_DESCON_DETALHE FOREIGN KEY (CONTA, CONTAD) REFERENCES DESCON_DETALHE (CONTA, CONTAD) ON UPDATE CASCADE
);
CREATE INDEX IDX_ORDCAI_DTLAN ON ORDCAI (DTLAN);

/* Payments, apportioned per commitment (negative VALOR: reversal). */
CREATE TABLE RATEIO_PAGAMENTO (
    PK_RATEIO_PAGAMENTO  INTEGER NOT NULL,
    ORDPG                INTEGER,
    PKEMP                INTEGER NOT NULL,
    DTLAN                DATE NOT NULL,
    VALOR                DM_VALOR NOT NULL,
    CONTA                INTEGER,
    CONTAD               INTEGER,
    DB                   DM_DB,
    CONSTRAINT PK_RATEIO_PAGAMENTO PRIMARY KEY (PK_RATEIO_PAGAMENTO),
    CONSTRAINT FK_RATEIO_PAGAMENTO_DESPES FOREIGN KEY (PKEMP) REFERENCES DESPES (PKEMP) ON DELETE CASCADE,
    CONSTRAINT FK_RATEIO_PAGAMENTO_ORDPAG FOREIGN KEY (ORDPG) REFERENCES ORDPAG (ORDPG)
);
CREATE INDEX IDX_RATEIO_PAGAMENTO_DTLAN ON RATEIO_PAGAMENTO (DTLAN);

/* ------------------------------------------------------------------ */
/* Public consortia                                                     */
/* ------------------------------------------------------------------ */

/* Expense records of a consortium as it reports them to its members. */
CREATE TABLE CONSORCIO_FICHA (
    CODIGO     INTEGER NOT NULL,
    NOME       VARCHAR(100),
    CNPJ       VARCHAR(18),
    FICHA      INTEGER,
    CFPRO      VARCHAR(21),
    FONTE_STN  DM_FONTE_STN,
    TIPO_MSC   VARCHAR(2),
    DB         DM_DB,
    CONSTRAINT PK_CONSORCIO_FICHA PRIMARY KEY (CODIGO)
);

/* Monthly statements of a consortium. */
CREATE TABLE CONSORCIO_PREST (
    CODIGO   INTEGER NOT NULL,
    CNPJ     VARCHAR(18),
    MESREF   VARCHAR(2) NOT NULL,
    ANOREF   INTEGER NOT NULL,
    DB       DM_DB,
    CONSTRAINT PK_CONSORCIO_PREST PRIMARY KEY (CODIGO)
);

/* Amounts of a statement per record: committed, liquidated and paid in the
   month, and their annulments (the columns ending in A). */
CREATE TABLE CONSORCIO_PDETALHE (
    CODIGO          INTEGER NOT NULL,
    CODIGOPREST     INTEGER NOT NULL,
    CODFICHA        INTEGER NOT NULL,
    VLR_EMPENHADO   DM_VALOR DEFAULT 0 NOT NULL,
    VLR_EMPENHADOA  DM_VALOR DEFAULT 0 NOT NULL,
    VLR_LIQUIDADO   DM_VALOR DEFAULT 0 NOT NULL,
    VLR_LIQUIDADOA  DM_VALOR DEFAULT 0 NOT NULL,
    VLR_PAGO        DM_VALOR DEFAULT 0 NOT NULL,
    VLR_PAGOA       DM_VALOR DEFAULT 0 NOT NULL,
    DB              DM_DB,
    CONSTRAINT PK_CONSORCIO_PDETALHE PRIMARY KEY (CODIGO),
    CONSTRAINT FK_CONSORCIO_PDETALHE_PREST FOREIGN KEY (CODIGOPREST) REFERENCES CONSORCIO_PREST (CODIGO) ON DELETE CASCADE,
    CONSTRAINT FK_CONSORCIO_PDETALHE_FICHA FOREIGN KEY (CODFICHA) REFERENCES CONSORCIO_FICHA (CODIGO)
);

/* ------------------------------------------------------------------ */
/* Plans and agreements that keep funding-source codes in use            */
/* ------------------------------------------------------------------ */

CREATE TABLE PPA_ACOES (
    PK_PPA_ACOES  INTEGER NOT NULL,
    ACAO          VARCHAR(10),
    NOME          VARCHAR(100),
    FONINDUSO     INTEGER,
    FONGRUPO      VARCHAR(3),
    FONCODIGO     VARCHAR(4),
    FONTE_STN     DM_FONTE_STN,
    DB            DM_DB,
    CONSTRAINT PK_PPA_ACOES PRIMARY KEY (PK_PPA_ACOES)
);

CREATE TABLE CADCONV_DETALHE (
    PK_CADCONV_DETALHE  INTEGER NOT NULL,
    CONVENIO            VARCHAR(20),
    FONRO               BIGINT,
    FONTE_STN           DM_FONTE_STN,
    DB                  DM_DB,
    CONSTRAINT PK_CADCONV_DETALHE PRIMARY KEY (PK_CADCONV_DETALHE)
);

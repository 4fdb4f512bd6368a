-- Company database: every table the invoicing program reads or writes.
--
-- One source for SQLite and PostgreSQL. Schema::crea (src/common/Schema.cpp) reads it, expands
-- the column types below for the connected engine and runs every statement in one transaction.
--
-- Format the loader relies on:
--   * a statement ends with ";" at the end of a line; no ";" inside a statement;
--   * "--" starts a comment up to the end of the line (so no "--" inside a literal);
--   * CREATE TABLE: one column per item, "Name TYPE [DEFAULT ...] [NOT NULL]", and at most one
--     "PRIMARY KEY (...)" item; key columns become NOT NULL by themselves;
--   * CREATE [UNIQUE] INDEX names begin with their table's name and "_";
--   * "-- @copia New FROM Old" creates New with exactly the columns, types, defaults and key of
--     Old, and the indexes defined on Old above that line (names re-prefixed), so a working copy
--     can never drift from its archive table.
--   * "-- @aggiunta" on the line before a CREATE TABLE marks a table added after companies were
--     first made: a company that lacks only such tables gets them when it is next opened
--     (Schema::completa); a table added later is always marked so.
--
-- Column types (every text but CHIAVE compares without regard to case: COLLATE NOCASE / citext):
--   TESTO, TESTO(n)  text; n is the size the entry checks use (kept in SchemaCampi)
--   FLAG             one-letter code, "S"/"N" and the like (size 1); never a boolean
--   MEMO, MEMO(n)    long text
--   INT16, INT32, INT64   SMALLINT, INTEGER, BIGINT
--   DOPPIO           double precision (quantities, ratios, percentages, rates, costs)
--   VALUTA           NUMERIC(19,4), amounts read back exactly into Valuta
--   DATA             DATE (SQLite keeps the text "yyyy-mm-dd")
--   DATAORA          TIMESTAMP (date with time, and times of day)
--   IDRIGA           the table's own row number and primary key, given by the engine
--   CHIAVE           a text the program has already folded into a key: compared exactly, byte
--                    by byte (text COLLATE "C" / TEXT), the one text that ignores no case
--
-- Text sizes: only those the program knows are given; a text without a size has no limit of
-- its own. Names are written as the program spells them; unquoted names are matched without
-- regard to case on both engines (PostgreSQL folds them to lower case), the one name that
-- begins with a digit is always quoted.

-- Sizes of the sized text columns, filled by the loader from the TESTO(n)/FLAG/MEMO(n) types.
CREATE TABLE SchemaCampi (
    Tabella TESTO,
    Campo TESTO,
    Dimensione INT32,
    PRIMARY KEY (Tabella, Campo)
);

-- ============================================================================================
-- Invoices and their working copies
-- ============================================================================================

-- Invoice header: one row per invoice, the three kinds share the table. A new header takes the
-- highest NumRif of the year + 1 and retries on the duplicate key.
CREATE TABLE FatTest (
    Anno INT16,
    NumRif INT32,
    FattAccomp TESTO(1),
    DataRif DATA,
    FattDocumento TESTO,
    PreDoc TESTO,
    NumDoc INT32,
    DataDoc DATA,
    Stato FLAG,
    GruppoCli TESTO(2),
    MastroCli TESTO(2),
    ContoCli TESTO,
    Tipo FLAG,
    RifCli TESTO,
    Iva TESTO,
    IvaSosp FLAG,
    Listino TESTO,
    PrezziIvati FLAG,
    Moneta TESTO,
    Cambio DOPPIO,
    PeriodoIva INT16,
    AnnoIva INT16,
    Pagamento TESTO,
    RagRB FLAG,
    Banca TESTO,
    Bolli FLAG,
    SpeseBan FLAG,
    Acconto VALUTA,
    Abbuono VALUTA,
    ScontoCli TESTO,
    ScontoPag TESTO,
    LiberoTest1 TESTO,
    LiberoTest2 TESTO,
    LiberoTest3 TESTO,
    LiberoTest4 TESTO,
    ScoPagSuDett FLAG,
    MagazzProv TESTO,
    Riepilogativa FLAG DEFAULT 'N',
    TipoProvv FLAG,
    TipoProvv2 FLAG,
    Agente1 TESTO,
    Agente2 TESTO,
    PercProvv1 DOPPIO,
    PercProvv2 DOPPIO,
    Lingua TESTO,
    IndAmm TESTO,
    NumNota1 TESTO,
    NumNota2 TESTO,
    NumNota3 TESTO,
    PreDocOrig TESTO,
    NumDocOrig TESTO,
    DataDocOrig DATA,
    IndSped TESTO,
    RagSoc TESTO,
    RagSoc2 TESTO,
    IndirizzoSped TESTO,
    CAPSped TESTO,
    LocalitaSped TESTO,
    PrSped TESTO,
    StatoSped TESTO,
    AspettoBene TESTO,
    DescAspetto TESTO,
    CauTrasporto TESTO,
    DescCauTrasporto TESTO,
    Resa TESTO,
    DescResa TESTO,
    Trasporto TESTO,
    DescTrasporto TESTO,
    Vettore TESTO,
    RagSocVett TESTO,
    IndirizzoVett TESTO,
    CAPVett TESTO,
    LocalitaVett TESTO,
    PrVett TESTO,
    TargaVett TESTO,
    Nota MEMO,
    StampoNota FLAG DEFAULT 'N',
    DataRitiroMerce DATA,
    OraRitiroMerce DATAORA,
    DataInizioTrasp DATA,
    OraInizioTrasp DATAORA,
    Colli DOPPIO,
    Peso DOPPIO,
    RagDDT FLAG DEFAULT 'N',
    RagOrd FLAG DEFAULT 'N',
    Provenienza FLAG,
    Trasferito TESTO,
    PercRitAcc DOPPIO,
    ImponRitAcc VALUTA,
    TotMerce VALUTA,
    TotSpese VALUTA,
    TotIva VALUTA,
    TotDocum VALUTA,
    TotImpon VALUTA,
    DescPers1 TESTO,
    DescPers2 TESTO,
    DescPers3 TESTO,
    RifAnniPrec FLAG DEFAULT 'N',
    Contratto TESTO,
    CIG TESTO,
    CUP TESTO,
    OrdAnno INT16,
    OrdNumRif INT32,
    DataInvEmail DATA,
    StatoInvEmail FLAG DEFAULT 'N',
    NumMovim INT32,
    AnnoMovim INT16,
    NumCont INT32,
    AnnoCont INT16,
    NumMovProd INT32,
    AnnoMovProd INT16,
    NumMovDiBa INT32,
    AnnoMovDiBa INT16,
    PdcDicIntenti INT16,
    ElePdcDicIntenti MEMO,
    FEModPagAnt TESTO,
    FEBanca TESTO,
    FECodIPA TESTO,
    -- Given once, in the INSERT that creates the header, by this program: no two headers share
    -- it, so a window that opened an invoice tells it from a new invoice given the same year and
    -- number at another desk. Null in headers written by other programs of the suite or before
    -- it was added.
    IdCreazione TESTO,
    PRIMARY KEY (Anno, NumRif)
);
CREATE INDEX FatTest_DataRif ON FatTest (DataRif, NumRif);
CREATE INDEX FatTest_NumDoc ON FatTest (PreDoc, NumDoc, DataDoc);
CREATE INDEX FatTest_Cliente ON FatTest (GruppoCli, MastroCli, ContoCli, PdcDicIntenti);
CREATE INDEX FatTest_Stato ON FatTest (Stato, Anno, FattDocumento);
-- The check that a self-invoice's number is not given twice: the account's invoices of that
-- number in the year.
CREATE INDEX FatTest_ContoNumDoc ON FatTest (ContoCli, NumDoc, DataDoc);
-- The invoice list of a header window: the invoices of its kind and of the years asked for,
-- without reading the other years of the archive.
CREATE INDEX FatTest_Lista ON FatTest (FattAccomp, Anno, DataRif, NumRif);

-- Invoice lines. RigLiv is the permanent line id; RigDet only the display order, shifted by
-- 10000/20000 while rows move, hence 32 bits.
CREATE TABLE FatDett (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    RigDet INT32,
    TipoRiga FLAG,
    Articolo TESTO,
    Descrizione TESTO,
    Comando TESTO(2),
    Qta DOPPIO,
    Colli DOPPIO,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ValLire VALUTA,
    ValEuro VALUTA,
    Riepilogativa FLAG DEFAULT 'N',
    FlScontoPag FLAG DEFAULT 'S',
    ScontoTot TESTO,
    ScontoTab TESTO,
    ScontoCli TESTO,
    ScontoArt TESTO,
    ScontoQuant TESTO,
    Iva TESTO,
    UM TESTO,
    FatCon DOPPIO,
    GruppoVen TESTO(2),
    MastroVen TESTO(2),
    ContoVen TESTO,
    CentroDiCosto TESTO,
    Omaggio FLAG DEFAULT 'N',
    Promozione FLAG,
    PercProvv1 DOPPIO,
    PercProvv2 DOPPIO,
    BeneUsato TESTO,
    DoveStampoDesLung FLAG,
    NotaSopraStamp FLAG,
    NotaSopra MEMO(1000),
    NotaSottoStamp FLAG,
    NotaSotto MEMO,
    FattDocumentoProv TESTO,
    TipoProv FLAG,
    AnnoRifProv INT16,
    NumRifProv INT32,
    RigaRifProv INT32,
    QtaProv DOPPIO,
    RigLivRAEE INT32,
    Lunghezza DOPPIO,
    Larghezza DOPPIO,
    Altezza DOPPIO,
    CompGiornMens FLAG,
    DataCompDa DATA,
    DataCompA DATA,
    DescPers1 TESTO,
    DescPers2 TESTO,
    DescPers3 TESTO,
    DescPers4 TESTO,
    SoggRitAcc FLAG DEFAULT 'S',
    Contratto TESTO,
    PreDocOrig TESTO,
    NumDocOrig TESTO,
    DataDocOrig DATA,
    FETipoCesPrest TESTO(2),
    CopiaTaglia INT32,
    StatoRiga TESTO,
    PRIMARY KEY (Anno, NumRif, RigLiv)
);
-- The display order of an invoice's lines, ties by the line id: its pages are read in index order.
CREATE INDEX FatDett_RigDet ON FatDett (Anno, NumRif, RigDet, RigLiv);
-- @copia FatDettApp FROM FatDett
-- The lines of an article that may take a serial read from a file (Dettaglio::MatrRigLiv).
CREATE INDEX FatDettApp_Articolo ON FatDettApp (Articolo);
-- The indexes below stay on the archive table only.
CREATE INDEX FatDett_Articolo ON FatDett (Articolo);
CREATE INDEX FatDett_Provenienza ON FatDett (TipoProv, AnnoRifProv, NumRifProv, RigaRifProv);
-- FatDettApp (Anno, NumRif), the "being edited" probe, is served by the primary key.

-- Size and colour level rows of a line; Livello2 is "~ç~" when the article has one group.
CREATE TABLE FatLiv (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    Livello1 TESTO,
    Livello2 TESTO,
    UM TESTO,
    FatCon DOPPIO,
    Qta DOPPIO,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ScontoTot TESTO,
    ValLire VALUTA,
    ValEuro VALUTA,
    StatoRiga TESTO,
    FlagStato TESTO,
    QtaProv DOPPIO,
    RigLivOrig INT32,
    PRIMARY KEY (Anno, NumRif, RigLiv, Livello1, Livello2)
);
-- @copia FatLivApp FROM FatLiv

-- The reader files whose lines a save wrote into an invoice. A loaded reader file is set aside
-- beside itself until the invoice's working copy is written back; its row is written by that
-- save, in the same transaction, and removed once the file has been deleted. A file set aside
-- that the next load on the invoice finds with its row here already has its lines in the
-- invoice (the program stopped between the save and the deletion): it is deleted, never read
-- again. File is the set-aside file's full path.
-- @aggiunta
CREATE TABLE FatFileLetti (
    Anno INT16,
    NumRif INT32,
    File TESTO,
    PRIMARY KEY (Anno, NumRif, File)
);

-- Serial numbers of a line: a serial once per line ("a1" and "A1" are the same serial); the
-- duplicate key means "Matricola già inserita". ChiaveMatr is the serial as the checks of one
-- serial moved twice compare it, alike on both engines: trimmed of all white space (tabs and
-- no-break spaces included) and case-folded over the whole of Unicode, worked out by the program
-- (Comune::ChiaveMatricola) when it writes the row, or before it checks a row written without it;
-- being folded already, it is compared exactly (CHIAVE), which keeps its indexes cheap.
CREATE TABLE FatMatr (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    Matricola TESTO,
    TipOpe FLAG,
    ChiaveMatr CHIAVE,
    PRIMARY KEY (Anno, NumRif, RigLiv, Matricola)
);
-- @copia FatMatrApp FROM FatMatr
-- One serial on two lines of the invoice being edited is looked for by its key: one look-up per
-- serial entered, one per serial the save finds twice, one pass for a serial file.
CREATE INDEX FatMatrApp_ChiaveMatr ON FatMatrApp (ChiaveMatr);
-- The save of an invoice, a serial entered, a serial file and the search of compatible serials
-- look for serials in the other invoices by their key.
CREATE INDEX FatMatr_ChiaveMatr ON FatMatr (ChiaveMatr);

-- Lot rows of a line; NumReg holds the invoice's NumRif. One row per lot and line.
CREATE TABLE FattRintraccia (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    Articolo TESTO,
    GruppoCliFor TESTO(2),
    MastroCliFor TESTO(2),
    ContoCliFor TESTO,
    Lotto TESTO,
    NrProgLotto INT16,
    Qta DOPPIO,
    TipOpe FLAG,
    DataReg DATA,
    ArticoloProd TESTO,
    GruppoProd TESTO(2),
    MastroProd TESTO(2),
    ContoProd TESTO,
    LottoProd TESTO,
    NrProgLottoProd INT16,
    PRIMARY KEY (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto)
);
-- (Anno, NumReg, RigLiv), the rows of a line or of an invoice, is served by the primary key.
CREATE INDEX FattRintraccia_Lotto ON FattRintraccia (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto);
-- @copia FattRintracciaApp FROM FattRintraccia

-- Document expenses; Riga is the highest of the invoice + 1, gaps allowed.
CREATE TABLE FatSpese (
    Anno INT16,
    NumRif INT32,
    Riga INT32,
    Spesa TESTO,
    Iva TESTO,
    Importo VALUTA,
    Percentuale DOPPIO,
    ImportoMin VALUTA,
    ImportoMax VALUTA,
    SoggRitAcc FLAG,
    TipoAddebito FLAG,
    CassaPrev FLAG,
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    PRIMARY KEY (Anno, NumRif, Riga)
);
CREATE INDEX FatSpese_Spesa ON FatSpese (Anno, NumRif, Spesa);

-- Due dates of an invoice. Two instalments may fall on the same date, so the rows have a
-- number of their own and (Anno, NumRif, DataScad) is not unique.
CREATE TABLE FatScadenze (
    IdRiga IDRIGA,
    Anno INT16 NOT NULL,
    NumRif INT32 NOT NULL,
    DataScad DATA NOT NULL,
    PagTipo TESTO,
    Importo VALUTA,
    ImportoEuro VALUTA,
    ScontoPagAnt VALUTA,
    DataLimAnt DATA,
    PenPagRit VALUTA,
    DataDecPen DATA,
    CodPag TESTO,
    StDatRifPag FLAG DEFAULT 'S',
    DataRifPag DATA
);
CREATE INDEX FatScadenze_Fattura ON FatScadenze (Anno, NumRif, DataScad);

-- Links of grouped invoice lines (FatRigDet: the line's display number RigDet, renumbered with
-- it) to delivery-note lines.
CREATE TABLE FatAccum (
    FatAnno INT16,
    FatNumRif INT32,
    FatRigDet INT32,
    DdtAnno INT16,
    DdtNumRif INT32,
    DdtRigDet INT32,
    PRIMARY KEY (FatAnno, FatNumRif, FatRigDet, DdtAnno, DdtNumRif, DdtRigDet)
);
-- (FatAnno, FatNumRif, FatRigDet) is served by the primary key.
CREATE INDEX FatAccum_Ddt ON FatAccum (DdtAnno, DdtNumRif, DdtRigDet);

-- E-invoice data of an invoice header: at most one row per invoice. Text sizes are those of the
-- FatturaPA element each column feeds.
CREATE TABLE FatTestFe (
    Anno INT16,
    NumRif INT32,
    FEOrdAcqCod TESTO,
    FEContrCod TESTO,
    FEConvCod TESTO,
    FERicezCod TESTO,
    FEOrdAcqIdDoc TESTO(20),
    FEContrIdDoc TESTO(20),
    FEConvIdDoc TESTO(20),
    FERicezIdDoc TESTO(20),
    FEFatColIdDoc TESTO(20),
    FEOrdAcqData DATA,
    FEContrData DATA,
    FEConvData DATA,
    FERicezData DATA,
    FEFatColData DATA,
    FEOrdAcqNumItem TESTO(20),
    FEContrNumItem TESTO(20),
    FEConvNumItem TESTO(20),
    FERicezNumItem TESTO(20),
    FEFatColNumItem TESTO(20),
    FEOrdAcqCodComm TESTO(100),
    FEContrCodComm TESTO(100),
    FEConvCodComm TESTO(100),
    FERicezCodComm TESTO(100),
    FEFatColCodComm TESTO(100),
    FEOrdAcqCUP TESTO(15),
    FEContrCUP TESTO(15),
    FEConvCUP TESTO(15),
    FERicezCUP TESTO(15),
    FEFatColCUP TESTO(15),
    FEOrdAcqCIG TESTO(15),
    FEContrCIG TESTO(15),
    FEConvCIG TESTO(15),
    FERicezCIG TESTO(15),
    FEFatColCIG TESTO(15),
    FeDDTNumero TESTO(20),
    FeDDTData DATA,
    FEProgr TESTO(10),
    FERifAmmin TESTO(20),
    FENumeroBollo TESTO(2),
    FEImportoBollo VALUTA,
    FEArt73 FLAG,
    FECausaleDesc TESTO(255),
    FEFaseRiferim INT16,
    FENormaDiRiferimento TESTO(100),
    FEFatPrincNr TESTO(20),
    FEFatPrincData DATA,
    FEBeneficiario TESTO(200),
    FeCognoQuiet TESTO(60),
    FeNomeQuiet TESTO(60),
    FeCFQuiet TESTO(16),
    FeTitoloQuiet TESTO(10),
    FEAllegati MEMO,
    FEAllegPdf FLAG,
    FENoStampaLivelli FLAG,
    FEHubInvio FLAG,
    FEHubTermInvio TESTO(64),
    FEFileXML TESTO(255),
    FEHubStatoIniz TESTO(2),
    FEIdHub TESTO(50),
    FEDataRicSdi DATAORA,
    FEidentificativoSdi TESTO(20),
    PRIMARY KEY (Anno, NumRif)
);

-- E-invoice data of one invoice line: at most one row per line.
CREATE TABLE FatDetFe (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    FEOrdAcqCod TESTO,
    FEContrCod TESTO,
    FEConvCod TESTO,
    FERicezCod TESTO,
    FEOrdAcqIdDoc TESTO(20),
    FEContrIdDoc TESTO(20),
    FEConvIdDoc TESTO(20),
    FERicezIdDoc TESTO(20),
    FEFatColIdDoc TESTO(20),
    FEOrdAcqData DATA,
    FEContrData DATA,
    FEConvData DATA,
    FERicezData DATA,
    FEFatColData DATA,
    FEOrdAcqNumItem TESTO(20),
    FEContrNumItem TESTO(20),
    FEConvNumItem TESTO(20),
    FERicezNumItem TESTO(20),
    FEFatColNumItem TESTO(20),
    FEOrdAcqCodComm TESTO(100),
    FEContrCodComm TESTO(100),
    FEConvCodComm TESTO(100),
    FERicezCodComm TESTO(100),
    FEFatColCodComm TESTO(100),
    FEOrdAcqCUP TESTO(15),
    FEContrCUP TESTO(15),
    FEConvCUP TESTO(15),
    FERicezCUP TESTO(15),
    FEFatColCUP TESTO(15),
    FEOrdAcqCIG TESTO(15),
    FEContrCIG TESTO(15),
    FEConvCIG TESTO(15),
    FERicezCIG TESTO(15),
    FEFatColCIG TESTO(15),
    FeDDTNumero TESTO(20),
    FeDDTData DATA,
    FEDataInizPer DATA,
    FEDataFinePer DATA,
    FERifAmmin TESTO(20),
    FEAltriTipo TESTO(10),
    FEAltriRifTesto TESTO(60),
    FEAltriRifNumero DOPPIO,
    FEAltriRifData DATA,
    PRIMARY KEY (Anno, NumRif, RigLiv)
);
-- @copia FatDetFeApp FROM FatDetFe

-- ============================================================================================
-- Customers and accounts
-- ============================================================================================

-- Chart of accounts: group and ledger two characters each, the account the rest.
CREATE TABLE PianoConti (
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    RagSoc TESTO,
    RagSoc2 TESTO,
    Descrizione TESTO,
    Indirizzo TESTO,
    CAP TESTO,
    Localita TESTO,
    Pr TESTO,
    Stato TESTO,
    PartIva TESTO,
    CodFisc TESTO,
    Telefono TESTO,
    Listino TESTO,
    Pagamento TESTO,
    Pagamento2 TESTO,
    Sconto TESTO,
    Banca TESTO,
    Iva TESTO,
    Bolli FLAG,
    SpeseBan FLAG,
    Spesa TESTO,
    CassaPrev FLAG,
    Agente1 TESTO,
    Agente2 TESTO,
    Provv1 DOPPIO,
    Provv2 DOPPIO,
    TipoProvv FLAG,
    TipoProvv2 FLAG,
    DicIntenti TESTO,
    NrPrgIntenti INT32,
    DataRicComIntenti DATA,
    NrDichIntenti INT32,
    DataDichIntenti DATA,
    ImportoDichIntenti VALUTA,
    Rischio TESTO,
    Fido VALUTA,
    IndSped TESTO,
    IndAmm TESTO,
    RagRb FLAG,
    IvaSosp FLAG,
    Resa TESTO,
    Vettore TESTO,
    Categoria TESTO,
    Zona TESTO,
    GruppoContr TESTO(2),
    MastroContr TESTO(2),
    ContoContr TESTO,
    DataChiu DATA,
    Lingua TESTO,
    NoteCF MEMO,
    Tipo FLAG,
    PercRitAcc DOPPIO,
    PdcClasseAttr1 TESTO,
    PdcClasseAttr2 TESTO,
    PdcClasseAttr3 TESTO,
    PdcClasseAttr4 TESTO,
    PdcClasseAttr5 TESTO,
    FECodIPA TESTO,
    FEAllegPdf FLAG,
    MeseNoEf1 INT16,
    MeseNoEf2 INT16,
    GioMesSucc1 INT16,
    GioMesSucc2 INT16,
    CompGiornMens FLAG,
    CdcObblig FLAG,
    CDC TESTO,
    Email TESTO,
    Email2 TESTO,
    Email3 TESTO,
    Email4 TESTO,
    PercRicListClie DOPPIO,
    PRIMARY KEY (Gruppo, Mastro, Conto)
);

-- Shipping and administrative addresses of an account.
CREATE TABLE IndSped (
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    IndSped TESTO,
    RagSoc TESTO,
    RagSoc2 TESTO,
    Indirizzo TESTO,
    CAP TESTO,
    Localita TESTO,
    Pr TESTO,
    Stato TESTO,
    PRIMARY KEY (Gruppo, Mastro, Conto, IndSped)
);

-- Customers' numbered declarations of intent.
CREATE TABLE PdcDicIntenti (
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    PdcDicIntenti INT16,
    Attivo FLAG,
    Descrizione TESTO,
    ProtRicezione TESTO,
    DataRicAE DATA,
    NrPrgIntenti INT32,
    DataRicComIntenti DATA,
    NrDichIntenti INT32,
    DataDichIntenti DATA,
    ImportoDichIntenti VALUTA,
    DataDAIntenti DATA,
    DataAIntenti DATA,
    RifComunicIntenti INT16,
    PRIMARY KEY (Gruppo, Mastro, Conto, PdcDicIntenti)
);

CREATE TABLE Stati (
    Stato TESTO,
    Iso TESTO,
    Cee FLAG,
    PRIMARY KEY (Stato)
);

CREATE TABLE Agenti (
    Agente TESTO,
    RagSoc TESTO,
    Provv DOPPIO,
    PRIMARY KEY (Agente)
);

CREATE TABLE Vettori (
    Vettore TESTO,
    RagSoc TESTO,
    Indirizzo TESTO,
    CAP TESTO,
    Localita TESTO,
    Pr TESTO,
    Targa TESTO,
    PRIMARY KEY (Vettore)
);

CREATE TABLE Banche (
    Banca TESTO,
    Descrizione TESTO,
    PRIMARY KEY (Banca)
);

-- Customer zones with a discount per unit (euro and lire).
CREATE TABLE Zona (
    Zona TESTO,
    Sconto VALUTA,
    ScontoLire VALUTA,
    PRIMARY KEY (Zona)
);

-- ============================================================================================
-- Articles, price lists and discounts
-- ============================================================================================

CREATE TABLE Articoli (
    Articolo TESTO,
    Descrizione TESTO,
    Inattivo FLAG,
    Immagine TESTO,
    BarCode TESTO,
    ArtUM TESTO,
    ArtUMAcq TESTO,
    ArtUMVen TESTO,
    FatConAcq DOPPIO,
    FatConVen DOPPIO,
    LivGruppo1 TESTO,
    LivGruppo2 TESTO,
    FlagLivLis INT16,
    IvaAcquisti TESTO,
    IvaVendite TESTO,
    Sconto TESTO,
    Provvigione DOPPIO,
    PezziPerConf DOPPIO,
    GruppoMerAcq TESTO(2),
    MastroMerAcq TESTO(2),
    ContoMerAcq TESTO,
    GruppoMerVen TESTO(2),
    MastroMerVen TESTO(2),
    ContoMerVen TESTO,
    GruppoMerVenSoci TESTO(2),
    MastroMerVenSoci TESTO(2),
    ContoMerVenSoci TESTO,
    ArtGruppo TESTO,
    ArtSottoGru TESTO,
    DesLunga MEMO,
    Segnalazione FLAG,
    ArtMag FLAG,
    Settore FLAG,
    ArtClasseAttr1 TESTO,
    ArtClasseAttr2 TESTO,
    ArtClasseAttr3 TESTO,
    ArtClasseAttr4 TESTO,
    ArtClasseAttr5 TESTO,
    TempoConsegna TESTO,
    GestRintraccia FLAG,
    Lunghezza DOPPIO,
    Larghezza DOPPIO,
    Altezza DOPPIO,
    Cauzione FLAG,
    ArtRAEE TESTO,
    ScortaMinima DOPPIO,
    GruppoForAb TESTO(2),
    MastroForAb TESTO(2),
    ContoForAb TESTO,
    PesoLordo DOPPIO,
    ArtImballo TESTO,
    Maggior DOPPIO,
    DistBase INT16,
    PRIMARY KEY (Articolo)
);
CREATE INDEX Articoli_BarCode ON Articoli (BarCode);
CREATE INDEX Articoli_Descrizione ON Articoli (Descrizione);
CREATE INDEX Articoli_Inattivo ON Articoli (Inattivo);

CREATE TABLE ArtLingue (
    Articolo TESTO,
    Lingua TESTO,
    DesLunga MEMO,
    PRIMARY KEY (Articolo, Lingua)
);

CREATE TABLE LivGruppi (
    LivGruppo TESTO,
    Descrizione TESTO,
    LunCodBarre INT16,
    PRIMARY KEY (LivGruppo)
);

-- Level values, keyed by the code alone (the joins use no group).
CREATE TABLE Livelli (
    Livello TESTO,
    Descrizione TESTO,
    LivBarCode TESTO,
    PRIMARY KEY (Livello)
);
CREATE INDEX Livelli_LivBarCode ON Livelli (LivBarCode);

-- Levels of a group; code order is the matrix order.
CREATE TABLE LivComp (
    LivGruppo TESTO,
    Livello TESTO,
    PRIMARY KEY (LivGruppo, Livello)
);

CREATE TABLE Listini (
    Listino TESTO,
    Descrizione TESTO,
    Moneta TESTO,
    Ivato FLAG,
    Sconto TESTO,
    ScoSomSost FLAG,
    PRIMARY KEY (Listino)
);

-- Price-list prices by period; DataFine 31/12/9999 for the latest period.
CREATE TABLE ArtListini (
    Articolo TESTO,
    Livello1 TESTO,
    Livello2 TESTO,
    Listino TESTO,
    DataInizio DATA,
    DataFine DATA,
    Prezzo DOPPIO,
    PrezzoLire DOPPIO,
    Sconto TESTO,
    ScoSomSost FLAG,
    PRIMARY KEY (Articolo, Livello1, Livello2, Listino, DataInizio)
);
-- The latest row of a list not after a date, also without the levels.
CREATE INDEX ArtListini_Listino ON ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio);

CREATE TABLE ArtLisPromozioni (
    Articolo TESTO,
    Listino TESTO,
    Livello1 TESTO,
    Livello2 TESTO,
    DataInizioProm DATA,
    DataFineProm DATA,
    PromPrezzo DOPPIO,
    PromPrezzoLire DOPPIO,
    ScontoClie FLAG,
    MessProm FLAG,
    Descrizione TESTO,
    PRIMARY KEY (Articolo, Listino, Livello1, Livello2, DataInizioProm)
);
CREATE INDEX ArtLisPromozioni_Data ON ArtLisPromozioni (Articolo, Listino, DataInizioProm);

CREATE TABLE ArticoliCosti (
    Anno INT16,
    Articolo TESTO,
    Livello1 TESTO,
    Livello2 TESTO,
    MedioPonderale DOPPIO,
    MedioPonderaleLire DOPPIO,
    CMPValido FLAG,
    CostoUltimo DOPPIO,
    CostoUltimoLire DOPPIO,
    DataCostoUltimo DATA,
    CostoPiu DOPPIO,
    CostoPiuLire DOPPIO,
    DataCostoPiu DATA,
    QtaAcquisti DOPPIO,
    ValAcquisti DOPPIO,
    ValAcquistiLire DOPPIO,
    QtaVenduto DOPPIO,
    ValVenduto DOPPIO,
    ValVendutoLire DOPPIO,
    QtaMedioC DOPPIO,
    ValMedioC DOPPIO,
    ValMedioCLire DOPPIO,
    PRIMARY KEY (Anno, Articolo, Livello1, Livello2)
);

CREATE TABLE ArticoliFor (
    Articolo TESTO,
    Livello1 TESTO,
    Livello2 TESTO,
    GruppoFor TESTO(2),
    MastroFor TESTO(2),
    ContoFor TESTO,
    Moneta TESTO,
    CostoUltimo DOPPIO,
    UltUM TESTO,
    DataUltAcq DATA,
    PRIMARY KEY (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor)
);

CREATE TABLE ArtScorte (
    Articolo TESTO,
    Magazzino TESTO,
    Livello1 TESTO,
    Livello2 TESTO,
    ScortaMinima DOPPIO,
    PRIMARY KEY (Articolo, Magazzino, Livello1, Livello2)
);

-- Quantity discounts; unused key parts hold "~ç~" ("~ç" in Gruppo and Mastro).
CREATE TABLE ScoQua (
    Articolo TESTO,
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    ArtGruppo TESTO,
    ArtSottoGru TESTO,
    Categoria TESTO,
    DaQuantita DOPPIO,
    Prezzo DOPPIO,
    PrezzoLire DOPPIO,
    Sconto TESTO,
    ScoTabSost FLAG,
    ScoCliSost FLAG,
    PercRidProvv DOPPIO,
    PRIMARY KEY (Articolo, Gruppo, Mastro, Conto, ArtGruppo, ArtSottoGru, Categoria, DaQuantita)
);

-- Table discounts; unused key parts hold the markers, an unused party type "~".
CREATE TABLE Sconti (
    Articolo TESTO,
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    ArtGruppo TESTO,
    ArtSottoGru TESTO,
    Categoria TESTO,
    Tipo TESTO,
    Prezzo DOPPIO,
    PrezzoLire DOPPIO,
    Sconto TESTO,
    SommaSost FLAG,
    PercRidProvv DOPPIO,
    PRIMARY KEY (Articolo, Gruppo, Mastro, Conto, Tipo, ArtGruppo, ArtSottoGru, Categoria)
);

CREATE TABLE ScontiProvv (
    APartireDa DOPPIO,
    PercRidProvv DOPPIO,
    PRIMARY KEY (APartireDa)
);

-- Bill of materials.
CREATE TABLE ArtLegami (
    ArticoloPadre TESTO,
    ArticoloFiglio TESTO,
    UM TESTO,
    Qta DOPPIO,
    PRIMARY KEY (ArticoloPadre, ArticoloFiglio)
);

CREATE TABLE BeniUsati (
    BeneUsato TESTO,
    Descrizione TESTO,
    DescLib1 TESTO,
    PRIMARY KEY (BeneUsato)
);

-- Reorder file of each supplier. The name begins with a digit: always quoted.
CREATE TABLE "0Qel_FileDaOrdi" (
    GruppoFor TESTO(2),
    MastroFor TESTO(2),
    ContoFor TESTO,
    File TESTO,
    PRIMARY KEY (GruppoFor, MastroFor, ContoFor)
);

-- ============================================================================================
-- Stock movements, lots and serials
-- ============================================================================================

CREATE TABLE MagCausali (
    MagCausale TESTO,
    Descrizione TESTO,
    QualeImporto FLAG,
    TipoMov FLAG,
    CarScar FLAG,
    Segno FLAG,
    Prov FLAG,
    Dest FLAG,
    RipartSpese FLAG,
    QualeProgrQta TESTO,
    AggMedioCar FLAG,
    AggMedioPon FLAG,
    AggCostoUlt FLAG,
    ValorizzScarico FLAG,
    AcqVen FLAG,
    MagCausaleDiBa TESTO,
    MagScaricoComp TESTO,
    PRIMARY KEY (MagCausale)
);

CREATE TABLE Magazzini (
    Magazzino TESTO,
    Descrizione TESTO,
    PRIMARY KEY (Magazzino)
);

CREATE TABLE MovMagTes (
    Anno INT16,
    NumReg INT32,
    MagCausale TESTO,
    DataReg DATA,
    MagazzinoProv TESTO,
    MagazzinoDest TESTO,
    Listino TESTO,
    Moneta TESTO,
    Cambio DOPPIO,
    CambioDocOrig DOPPIO,
    ImportoSpese VALUTA,
    GruppoCliFor TESTO(2),
    MastroCliFor TESTO(2),
    ContoCliFor TESTO,
    PreDoc TESTO,
    NumDoc INT32,
    DataDoc DATA,
    PRIMARY KEY (Anno, NumReg)
);
CREATE INDEX MovMagTes_DataReg ON MovMagTes (DataReg, NumReg);

CREATE TABLE MovMagDett (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    RigReg INT32,
    Articolo TESTO,
    Qta DOPPIO,
    QtaAggMag DOPPIO,
    UM TESTO,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ValLire VALUTA,
    ValEuro VALUTA,
    ValScarico DOPPIO,
    ValScaricoLire DOPPIO,
    FlagStato TESTO,
    ListDaAgg TESTO,
    ListDaAggClie TESTO,
    TipoProv FLAG,
    AnnoRifProv INT16,
    NumRifProv INT32,
    RigaRifProv INT32,
    ValUnitDocOrig VALUTA,
    ValTotDocOrig VALUTA,
    PRIMARY KEY (Anno, NumReg, RigLiv)
);
CREATE INDEX MovMagDett_Articolo ON MovMagDett (Anno, Articolo);
-- @copia MovMagDettApp FROM MovMagDett
CREATE INDEX MovMagDettApp_Provenienza ON MovMagDettApp (Anno, NumReg, AnnoRifProv, NumRifProv, RigaRifProv);

CREATE TABLE MovMagLiv (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    Livello1 TESTO,
    Livello2 TESTO,
    Qta DOPPIO,
    QtaAggMag DOPPIO,
    UM TESTO,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ValLire VALUTA,
    ValEuro VALUTA,
    ValScarico DOPPIO,
    ValScaricoLire DOPPIO,
    FlagStato TESTO,
    PRIMARY KEY (Anno, NumReg, RigLiv, Livello1, Livello2)
);
-- @copia MovMagLivApp FROM MovMagLiv

CREATE TABLE MovMagMatr (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    Matricola TESTO,
    TipOpe FLAG,
    PRIMARY KEY (Anno, NumReg, RigLiv, Matricola)
);
-- (Anno, NumReg, RigLiv), the join to the movement line, is served by the primary key.
-- @copia MovMagMatrApp FROM MovMagMatr
-- The serial history searches the archive only.
CREATE INDEX MovMagMatr_Matricola ON MovMagMatr (Matricola);

-- Each archived serial with the article of its movement line, the serial's movement type and
-- the movement's registration date (none while the movement has no header), kept by the database
-- itself: triggers on MovMagMatr, MovMagDett and MovMagTes (Schema::crea, Schema::completa)
-- follow every write to them, whichever program makes it, and a company that gains the table or
-- its columns gets them filled from its movements. The search of an article's serials walks it in
-- serial order a screen at a time, reading each serial's latest movement from the index alone, so
-- its first screen costs the same whatever the size of the article's history and however many of
-- its serials are sold.
-- @aggiunta
CREATE TABLE MovMagMatrArt (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    Matricola TESTO,
    Articolo TESTO,
    TipOpe TESTO,
    DataReg DATA,
    PRIMARY KEY (Anno, NumReg, RigLiv, Matricola)
);
CREATE INDEX MovMagMatrArt_ArticoloStato ON MovMagMatrArt (Articolo, Matricola, DataReg, TipOpe, NumReg, Anno, RigLiv);

CREATE TABLE MovMagRintraccia (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    Articolo TESTO,
    GruppoCliFor TESTO(2),
    MastroCliFor TESTO(2),
    ContoCliFor TESTO,
    Lotto TESTO,
    NrProgLotto INT16,
    Qta DOPPIO,
    TipOpe FLAG,
    PRIMARY KEY (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto)
);
-- (Anno, NumReg, RigLiv) is served by the primary key.
CREATE INDEX MovMagRintraccia_Lotto ON MovMagRintraccia (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto);
-- @copia MovMagRintracciaApp FROM MovMagRintraccia

-- Stock totals per year, warehouse, article and levels ("~ç~" = no level).
CREATE TABLE ArticoliProg (
    Anno INT16,
    Magazzino TESTO,
    Articolo TESTO,
    Livello1 TESTO,
    Livello2 TESTO,
    QtaIniziale DOPPIO,
    ValIniziale DOPPIO,
    ValInizialeLire DOPPIO,
    QtaCarico DOPPIO,
    ValCarico DOPPIO,
    ValCaricoLire DOPPIO,
    QtaScarico DOPPIO,
    ValScarico DOPPIO,
    ValScaricoLire DOPPIO,
    DataUltCarico DATA,
    DataUltScarico DATA,
    ValScaUC DOPPIO,
    ValScaUCLire DOPPIO,
    ProgrQta1 DOPPIO,
    ProgrQta2 DOPPIO,
    ProgrQta3 DOPPIO,
    ProgrQtaIniz1 DOPPIO,
    ProgrQtaIniz2 DOPPIO,
    ProgrQtaIniz3 DOPPIO,
    QtaOrdFor DOPPIO,
    ValOrdFor DOPPIO,
    ValOrdForLire DOPPIO,
    QtaImpCli DOPPIO,
    ValImpCli DOPPIO,
    ValImpCliLire DOPPIO,
    PRIMARY KEY (Anno, Magazzino, Articolo, Livello1, Livello2)
);
CREATE INDEX ArticoliProg_Articolo ON ArticoliProg (Anno, Articolo, Livello1, Livello2);
CREATE INDEX ArticoliProg_Magazzino ON ArticoliProg (Magazzino, Articolo, Livello1, Livello2, Anno);

-- Lot master; the duplicate key tells that a lot already exists.
CREATE TABLE Lotti (
    Articolo TESTO,
    GruppoCliFor TESTO(2),
    MastroCliFor TESTO(2),
    ContoCliFor TESTO,
    Lotto TESTO,
    NrProgLotto INT16,
    Descrizione TESTO,
    DataScadenza DATA,
    Categoria TESTO,
    Trattamento TESTO,
    Confezione TESTO,
    Specie TESTO,
    DataProduzione DATA,
    Chiuso TESTO(1),
    PRIMARY KEY (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto)
);
CREATE INDEX Lotti_Articolo ON Lotti (Articolo, Chiuso);
CREATE INDEX Lotti_Fornitore ON Lotti (GruppoCliFor, MastroCliFor, ContoCliFor, Chiuso);
CREATE INDEX Lotti_Codice ON Lotti (GruppoCliFor, MastroCliFor, ContoCliFor, Articolo, Lotto);
-- A lot looked up by its code alone, of any article and supplier.
CREATE INDEX Lotti_Lotto ON Lotti (Lotto);

-- Lot rows of delivery notes; NumReg holds the delivery note's NumRif.
CREATE TABLE DdtRintraccia (
    Anno INT16,
    NumReg INT32,
    RigLiv INT32,
    Articolo TESTO,
    GruppoCliFor TESTO(2),
    MastroCliFor TESTO(2),
    ContoCliFor TESTO,
    Lotto TESTO,
    NrProgLotto INT16,
    Qta DOPPIO,
    TipOpe FLAG,
    PRIMARY KEY (Anno, NumReg, RigLiv, Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto)
);
-- (Anno, NumReg, RigLiv) is served by the primary key.
CREATE INDEX DdtRintraccia_Lotto ON DdtRintraccia (Articolo, GruppoCliFor, MastroCliFor, ContoCliFor, Lotto, NrProgLotto);
-- @copia DdtRintracciaApp FROM DdtRintraccia

-- ============================================================================================
-- Delivery notes, customer orders and quotes (the columns the footer and the restores read)
-- ============================================================================================

CREATE TABLE DdtTest (
    Anno INT16,
    NumRif INT32,
    PreDoc TESTO,
    NumDoc INT32,
    DataDoc DATA,
    Stato FLAG,
    MagazzProv TESTO,
    MagazzDest TESTO,
    AnnoMovim INT16,
    NumMovim INT32,
    GruppoCli TESTO(2),
    MastroCli TESTO(2),
    ContoCli TESTO,
    PdcDicIntenti INT16,
    TotDocum VALUTA,
    TotMerce VALUTA,
    TotIva VALUTA,
    TotImpon VALUTA,
    ScontoPag TESTO,
    Acconto VALUTA,
    ScoPagSuDett FLAG,
    DataRif DATA,
    Moneta TESTO,
    Pagamento TESTO,
    PrezziIvati FLAG,
    FattDocumento TESTO,
    Iva TESTO,
    PercRitAcc DOPPIO,
    Peso DOPPIO,
    PRIMARY KEY (Anno, NumRif)
);
CREATE INDEX DdtTest_Cliente ON DdtTest (GruppoCli, MastroCli, ContoCli, PdcDicIntenti);

CREATE TABLE DdtDett (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    RigDet INT32,
    TipoRiga FLAG,
    Articolo TESTO,
    Qta DOPPIO,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ScontoTot TESTO,
    FlScontoPag FLAG DEFAULT 'S',
    SoggRitAcc FLAG DEFAULT 'S',
    Omaggio FLAG DEFAULT 'N',
    Iva TESTO,
    GruppoVen TESTO(2),
    MastroVen TESTO(2),
    ContoVen TESTO,
    CentroDiCosto TESTO,
    CompGiornMens FLAG,
    DataCompDa DATA,
    DataCompA DATA,
    BeneUsato TESTO,
    PRIMARY KEY (Anno, NumRif, RigLiv)
);
-- @copia DdtDettApp FROM DdtDett
-- DdtDettApp (Anno, NumRif), the "being edited" probe, is served by the primary key.

CREATE TABLE DdtLiv (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    Livello1 TESTO,
    Livello2 TESTO,
    Qta DOPPIO,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ScontoTot TESTO,
    PRIMARY KEY (Anno, NumRif, RigLiv, Livello1, Livello2)
);

-- Delivery-note expenses: the layout of the invoice expenses.
-- @copia DdtSpese FROM FatSpese

CREATE TABLE OrdVenTest (
    Anno INT16,
    NumRif INT32,
    PreDoc TESTO,
    NumDoc INT32,
    DataDoc DATA,
    OrdAperto FLAG,
    FattDocumento TESTO,
    MagazzProv TESTO,
    PrezziIvati FLAG,
    Stato FLAG,
    GruppoCli TESTO(2),
    MastroCli TESTO(2),
    ContoCli TESTO,
    PdcDicIntenti INT16,
    TotDocum VALUTA,
    TotMerce VALUTA,
    TotIva VALUTA,
    TotImpon VALUTA,
    ScontoPag TESTO,
    Acconto VALUTA,
    ScoPagSuDett FLAG,
    DataRif DATA,
    Moneta TESTO,
    Pagamento TESTO,
    Iva TESTO,
    PercRitAcc DOPPIO,
    PRIMARY KEY (Anno, NumRif)
);
CREATE INDEX OrdVenTest_Cliente ON OrdVenTest (GruppoCli, MastroCli, ContoCli, PdcDicIntenti);

CREATE TABLE OrdVenDett (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    TipoRiga FLAG,
    Articolo TESTO,
    Iva TESTO,
    Qta DOPPIO,
    QtaEvasa DOPPIO,
    StatoRiga FLAG,
    ValEuro VALUTA,
    ValLire VALUTA,
    RigDet INT32,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ScontoTot TESTO,
    FlScontoPag FLAG DEFAULT 'S',
    SoggRitAcc FLAG DEFAULT 'S',
    Omaggio FLAG DEFAULT 'N',
    GruppoVen TESTO(2),
    MastroVen TESTO(2),
    ContoVen TESTO,
    CentroDiCosto TESTO,
    CompGiornMens FLAG,
    DataCompDa DATA,
    DataCompA DATA,
    BeneUsato TESTO,
    PRIMARY KEY (Anno, NumRif, RigLiv)
);

CREATE TABLE OrdVenLiv (
    Anno INT16,
    NumRif INT32,
    RigLiv INT32,
    Livello1 TESTO,
    Livello2 TESTO,
    Qta DOPPIO,
    QtaEvasa DOPPIO,
    StatoRiga FLAG,
    ValEuro VALUTA,
    ValLire VALUTA,
    ValUnitario VALUTA,
    ValTotale VALUTA,
    ScontoTot TESTO,
    PRIMARY KEY (Anno, NumRif, RigLiv, Livello1, Livello2)
);

-- Customer-order expenses: the layout of the invoice expenses.
-- @copia OrdVenSpese FROM FatSpese

CREATE TABLE PrevTest (
    Anno INT16,
    NumRif INT32,
    PreDoc TESTO,
    NumDoc INT32,
    DataDoc DATA,
    PRIMARY KEY (Anno, NumRif)
);

-- ============================================================================================
-- Accounting
-- ============================================================================================

CREATE TABLE Causali (
    Causale TESTO,
    CoPartGruppo TESTO(2),
    CoPartMastro TESTO(2),
    CoPartConto TESTO,
    PercRitAcc DOPPIO,
    NotaVar FLAG,
    SplitPay FLAG,
    IvaGruppo TESTO(2),
    IvaMastro TESTO(2),
    IvaConto TESTO,
    TipoCausale TESTO,
    TipoReg TESTO,
    PRIMARY KEY (Causale)
);

-- VAT registers and their counters: one register per kind, prefix and year.
CREATE TABLE LibriIva (
    Anno INT16,
    TipoReg TESTO,
    Pref TESTO,
    NumDoc INT32,
    DataUltDoc DATA,
    NumDocNC INT32,
    DataUltDocNC DATA,
    RegimeMargine FLAG,
    PRIMARY KEY (Anno, TipoReg, Pref)
);

CREATE TABLE Numeratori (
    Anno INT16,
    Codice TESTO,
    Numero INT32,
    Data DATA,
    PRIMARY KEY (Anno, Codice)
);

-- Journal entries.
CREATE TABLE MovPnTes (
    Anno INT16,
    NumReg INT32,
    AnnoFat INT16,
    NumRifFat INT32,
    PreProt TESTO,
    NumProt INT32,
    DataProt DATA,
    StatoGio TESTO,
    StatoIva TESTO,
    Causale TESTO,
    PRIMARY KEY (Anno, NumReg)
);
CREATE INDEX MovPnTes_Fattura ON MovPnTes (AnnoFat, NumRifFat);

CREATE TABLE MovPnDett (
    Anno INT16,
    NumReg INT32,
    RigReg INT32,
    TipoPartita TESTO,
    GruppoPartita TESTO(2),
    MastroPartita TESTO(2),
    ContoPartita TESTO,
    DareAvere FLAG,
    Importo VALUTA,
    PreDoc TESTO,
    NumDoc INT32,
    DataDoc DATA,
    PRIMARY KEY (Anno, NumReg, RigReg)
);
-- (Anno, NumReg), the deletes by entry, is served by the primary key.
CREATE INDEX MovPnDett_Documento ON MovPnDett (PreDoc, NumDoc, DataDoc, GruppoPartita, MastroPartita, ContoPartita, RigReg);

-- VAT rows of an entry: several per entry, so a row number of their own.
CREATE TABLE MovPnIva (
    IdRiga IDRIGA,
    Anno INT16 NOT NULL,
    NumReg INT32 NOT NULL
);
CREATE INDEX MovPnIva_Registrazione ON MovPnIva (Anno, NumReg);

-- Pending postings of invoices: the layout of the journal tables.
-- @copia MovPnTesFatt FROM MovPnTes
-- @copia MovPnDettFatt FROM MovPnDett
-- @copia MovPnIvaFatt FROM MovPnIva

-- Open items of the accounts; a row number of their own (no column set is unique).
CREATE TABLE Scadenze (
    IdRiga IDRIGA,
    GruppoScad TESTO(2),
    MastroScad TESTO(2),
    ContoScad TESTO,
    Tipo FLAG,
    DataScad DATA,
    EntrataUscita FLAG,
    ImportoScadLire VALUTA,
    ImportoScadEuro VALUTA,
    AnnoReg INT16,
    NumReg INT32,
    PreProt TESTO,
    NumProt INT32,
    DataProt DATA,
    NumRegPag INT32,
    DataRegPag DATA,
    NumDist INT32,
    DataDist DATA,
    Utente TESTO
);
CREATE INDEX Scadenze_Registrazione ON Scadenze (AnnoReg, NumReg);
CREATE INDEX Scadenze_Protocollo ON Scadenze (AnnoReg, PreProt, NumProt, DataProt, Tipo);
CREATE INDEX Scadenze_Conto ON Scadenze (GruppoScad, MastroScad, ContoScad, Tipo, DataScad);

CREATE TABLE PdcProg (
    Anno INT16,
    PartTipo TESTO,
    CoPartGruppo TESTO(2),
    CoPartMastro TESTO(2),
    CoPartConto TESTO,
    SaldoIniziale VALUTA,
    ProgrDare VALUTA,
    ProgrAvere VALUTA,
    PRIMARY KEY (Anno, PartTipo, CoPartGruppo, CoPartMastro, CoPartConto)
);

-- Agents' commission records of invoices.
CREATE TABLE FattProvTes (
    IdTest INT32,
    Agente TESTO,
    GruppoCli TESTO(2),
    MastroCli TESTO(2),
    ContoCli TESTO,
    DataDoc DATA,
    FattDocumento TESTO,
    PreDoc TESTO,
    NumDoc INT32,
    Stato FLAG,
    StatoSubAge FLAG,
    PRIMARY KEY (IdTest)
);
CREATE INDEX FattProvTes_Documento ON FattProvTes (Agente, GruppoCli, MastroCli, ContoCli, DataDoc, FattDocumento, PreDoc, NumDoc);

-- Lines of a commission header: several per header, so a row number of their own.
CREATE TABLE FattProvDett (
    IdRiga IDRIGA,
    IdTest INT32 NOT NULL
);
CREATE INDEX FattProvDett_IdTest ON FattProvDett (IdTest);

-- ============================================================================================
-- Settings and code tables
-- ============================================================================================

CREATE TABLE FattDocumenti (
    FattDocumento TESTO,
    Descrizione TESTO,
    Tipo FLAG,
    FattAccomp FLAG,
    Interno FLAG,
    MagCausale TESTO,
    AFornitore FLAG,
    PrefRegIva TESTO,
    Listino TESTO,
    MagProposto TESTO,
    NumNota1 TESTO,
    NumNota2 TESTO,
    NumNota3 TESTO,
    TabSconti TESTO,
    DoveStampoDesLung FLAG,
    GgScadCli INT32,
    Segno FLAG,
    Causale TESTO,
    RegimeMargine FLAG,
    Pagamento TESTO,
    PRIMARY KEY (FattDocumento)
);

-- Payment terms. Periodo<i>/Percentuale<i> are read for i = 1 ... NumScad: twelve instalments.
CREATE TABLE Pagamenti (
    Pagamento TESTO,
    Descrizione TESTO,
    Sconto TESTO,
    NotaFissa TESTO,
    FEBanca TESTO,
    Spesa TESTO,
    NumScad INT16,
    PagTipo TESTO,
    Decorrenza FLAG,
    Periodicita FLAG,
    TrattamIva FLAG,
    GiornoFisso INT16,
    NumGGMM INT16,
    Periodo1 INT16,
    Periodo2 INT16,
    Periodo3 INT16,
    Periodo4 INT16,
    Periodo5 INT16,
    Periodo6 INT16,
    Periodo7 INT16,
    Periodo8 INT16,
    Periodo9 INT16,
    Periodo10 INT16,
    Periodo11 INT16,
    Periodo12 INT16,
    Percentuale1 DOPPIO,
    Percentuale2 DOPPIO,
    Percentuale3 DOPPIO,
    Percentuale4 DOPPIO,
    Percentuale5 DOPPIO,
    Percentuale6 DOPPIO,
    Percentuale7 DOPPIO,
    Percentuale8 DOPPIO,
    Percentuale9 DOPPIO,
    Percentuale10 DOPPIO,
    Percentuale11 DOPPIO,
    Percentuale12 DOPPIO,
    PRIMARY KEY (Pagamento)
);

CREATE TABLE PagTipi (
    PagTipo TESTO,
    Descrizione TESTO,
    TipoEffetto FLAG,
    AddBolli FLAG,
    PRIMARY KEY (PagTipo)
);

CREATE TABLE TabIva (
    Iva TESTO,
    Descrizione TESTO,
    DescrizioneBreve TESTO,
    DescrMemo MEMO,
    Aliquota VALUTA,
    TipoIva FLAG,
    ApplBolloEse FLAG,
    IvaMargine DOPPIO,
    PRIMARY KEY (Iva)
);

CREATE TABLE Spese (
    Spesa TESTO,
    Descrizione TESTO,
    TipoAddebito FLAG,
    Moneta TESTO,
    Iva TESTO,
    Importo VALUTA,
    ImportoMin VALUTA,
    ImportoMax VALUTA,
    ImportoLire VALUTA,
    ImportoMinLire VALUTA,
    ImportoMaxLire VALUTA,
    Percentuale DOPPIO,
    SoggRitAcc FLAG,
    CassaPrev FLAG,
    Standard FLAG,
    AddebitoIva FLAG,
    RifStampa TESTO,
    SoggScontoPagam FLAG,
    Gruppo TESTO(2),
    Mastro TESTO(2),
    Conto TESTO,
    PRIMARY KEY (Spesa)
);

CREATE TABLE Monete (
    Moneta TESTO,
    Descrizione TESTO,
    NumDec INT16,
    NumDecGest INT16,
    Operatore TESTO(1),
    Cee FLAG,
    PRIMARY KEY (Moneta)
);

-- Rounding bands of converted amounts, read in FinoA order.
CREATE TABLE ArrotLire (
    FinoA DOPPIO,
    ValArrot DOPPIO,
    TipoArrot TESTO,
    PRIMARY KEY (FinoA)
);
-- @copia ArrotEuro FROM ArrotLire

-- Stamp-duty settings: a single row, no key.
CREATE TABLE TaBolli (
    CodEseBollo TESTO,
    GruppoBol TESTO(2),
    MastroBol TESTO(2),
    ContoBol TESTO,
    PercBolloTratte VALUTA,
    MaxNoBollo VALUTA,
    MaxNoBolloLire VALUTA,
    BolloEsente VALUTA,
    BolloEsenteLire VALUTA,
    Arrotond VALUTA,
    ArrotondLire VALUTA,
    Sca1BolRB VALUTA,
    Sca2BolRB VALUTA,
    Sca3BolRB VALUTA,
    Sca4BolRB VALUTA,
    Sca5BolRB VALUTA,
    Sca1BolRBLire VALUTA,
    Sca2BolRBLire VALUTA,
    Sca3BolRBLire VALUTA,
    Sca4BolRBLire VALUTA,
    Sca5BolRBLire VALUTA,
    Bollo1RB VALUTA,
    Bollo2RB VALUTA,
    Bollo3RB VALUTA,
    Bollo4RB VALUTA,
    Bollo5RB VALUTA,
    Bollo1RBLire VALUTA,
    Bollo2RBLire VALUTA,
    Bollo3RBLire VALUTA,
    Bollo4RBLire VALUTA,
    Bollo5RBLire VALUTA
);

CREATE TABLE CauTrasporti (
    CauTrasporto TESTO,
    Descrizione TESTO,
    PRIMARY KEY (CauTrasporto)
);

CREATE TABLE AspettoBeni (
    AspettoBene TESTO,
    Descrizione TESTO,
    PRIMARY KEY (AspettoBene)
);

CREATE TABLE Rese (
    Resa TESTO,
    Descrizione TESTO,
    PRIMARY KEY (Resa)
);

CREATE TABLE Trasporti (
    Trasporto TESTO,
    Descrizione TESTO,
    PRIMARY KEY (Trasporto)
);

CREATE TABLE Lingue (
    Lingua TESTO,
    Descrizione TESTO,
    PRIMARY KEY (Lingua)
);

CREATE TABLE Contratti (
    Contratto TESTO,
    Descrizione TESTO,
    CIG TESTO,
    CUP TESTO,
    PRIMARY KEY (Contratto)
);

-- Generic codes by kind (TipoTab "FEModPag": e-invoice payment modes).
CREATE TABLE Decodifiche (
    TipoTab TESTO,
    Codice TESTO,
    Descrizione TESTO,
    PRIMARY KEY (TipoTab, Codice)
);

-- Lot attribute codes by kind (Chiave "C" category, "T" treatment, "Z" packaging, "S" species).
CREATE TABLE TabDecod (
    Chiave TESTO(1),
    Codice TESTO,
    Descrizione TESTO,
    PRIMARY KEY (Chiave, Codice)
);

-- Code tables reached only through the decoding service, each under its kind's name as key.
-- Kind "ArtUm": units of measure.
CREATE TABLE UnitaMisura (
    ArtUm TESTO,
    Descrizione TESTO,
    PRIMARY KEY (ArtUm)
);

-- Kind "CentroDiCosto": cost centres.
CREATE TABLE CentriDiCosto (
    CentroDiCosto TESTO,
    Descrizione TESTO,
    PRIMARY KEY (CentroDiCosto)
);

-- Kind "NotaFissa": fixed notes.
CREATE TABLE NoteFisse (
    NotaFissa TESTO,
    Descrizione TESTO,
    PRIMARY KEY (NotaFissa)
);

-- Kind "ArtClasseAttr": article class attributes.
CREATE TABLE ArtClassiAttr (
    ArtClasseAttr TESTO,
    Descrizione TESTO,
    PRIMARY KEY (ArtClasseAttr)
);

-- ============================================================================================
-- Shared services: document locks, scratch rows, print queue
-- ============================================================================================

-- Document locks: exclusion rests on the duplicate key. Terminale and Processo record who holds
-- the lock, so that a lock left by a program that ended abnormally can be recognised; Istanza
-- names the running program that wrote it, which alone updates and releases it (two programs
-- signed in under one user name hold their locks apart).
CREATE TABLE LockGest (
    Tipo TESTO,
    Anno INT16,
    NumReg INT32,
    Utente TESTO,
    Stato TESTO,
    Ora DATAORA,
    Gestione TESTO,
    Varie TESTO,
    PadreTipo TESTO,
    PadreAnno INT16,
    PadreNumReg INT32,
    Terminale TESTO,
    Processo INT64,
    Istanza TESTO,
    PRIMARY KEY (Tipo, Anno, NumReg)
);
CREATE INDEX LockGest_Padre ON LockGest (PadreTipo, PadreAnno, PadreNumReg, Utente, Tipo);

-- Per-user scratch rows ("LottiListaSel" + source code for the lot selection list).
CREATE TABLE AppoggioTemp (
    Utente TESTO,
    IdProgramma TESTO,
    IdCampo TESTO,
    Valorestringa TESTO,
    Valorenumero DOPPIO,
    Valoredata DATA,
    AppoStringa0 TESTO,
    AppoStringa1 TESTO,
    AppoStringa2 TESTO,
    AppoStringa3 TESTO,
    AppoStringa4 TESTO,
    AppoInte0 INT16,
    AppoDouble0 DOPPIO,
    AppoData0 DATA,
    PRIMARY KEY (Utente, IdProgramma, IdCampo)
);

-- Print queue: several requests may exist for one user, program and year.
CREATE TABLE DocDaElab (
    IdRiga IDRIGA,
    Utente TESTO,
    Programma TESTO,
    Anno INT16,
    NumReg INT32,
    DataOraEvas DATAORA,
    Comando TESTO
);
CREATE INDEX DocDaElab_Richiesta ON DocDaElab (Utente, Programma, Anno);

/*
 * Checks the TX2 text generated for an MDF-e against rows held in a database. Most tests insert
 * the MDF-e first, then the rows that hang from it, run the generation through TX2, and compare
 * the returned "field=value" lines; Grupos and Trecho cut out the block under test so that order
 * and absence of fields count too. The last test asks the generator directly whether a technical
 * note is in force. Generation reads the current rows, so a test can change a row or register a
 * note and generate again to see the effect.
 */
#include "MDFeFixture.h"

#include "module/framework/Excecao.h"

#include <QRegularExpression>

namespace {

using TX2MDFeTest = MDFeTest;

// The lines from the first "incluir<grupo>" on, up to the matching
// "salvar<grupo>" of the last one.
QStringList Trecho(const QStringList& tx2, const QString& abre, const QString& fecha)
{
    // Both searches match a whole line, so the marker must be given exactly as written in the
    // file, upper or lower case included.
    const qsizetype inicio = tx2.indexOf(abre);
    const qsizetype fim = tx2.lastIndexOf(fecha);
    // A missing opening marker (-1), or a closing one that is missing or comes before it, gives an
    // empty list, which then fails the comparison instead of reading out of range. The + 1 keeps
    // the closing marker: with markers at 10 and 14, five lines are returned.
    return inicio < 0 || fim < inicio ? QStringList() : tx2.mid(inicio, fim - inicio + 1);
}

// Covers the header, the fields of the MDF-e itself, the unloading cities and the plain road
// modal, and then checks that the stored text equals the returned lines.
TEST_F(TX2MDFeTest, CabecalhoDoLoteEMunicipiosComSeusDocumentos)
{
    MDFe(7, QStringLiteral("D"), 7);
    Veiculo(1, 7, 1, QStringLiteral("TR01"));
    // Two unloading cities, each with a CT-e and an NF-e; the NF-e listed first.
    Documento(1, 7, 3, 2, Chave(20));
    // The third argument tells the kind of document, 1 for a CT-e and 3 for an NF-e, and the
    // fourth the city. City 2 is inserted first, so insertion order cannot produce the expected
    // output.
    Documento(2, 7, 1, 2, ChaveCTe(30));
    Documento(3, 7, 3, 1, Chave(21));
    Documento(4, 7, 1, 1, ChaveCTe(31));
    // The second argument is the batch number, which comes back as idLote=42.
    const QStringList tx2 = TX2(7, 42);

    ASSERT_GE(tx2.size(), 4);
    // The header is checked by position, since these four lines must open the file; most of the
    // later fields are looked up anywhere in it.
    EXPECT_EQ(tx2.mid(0, 4), (QStringList{QStringLiteral("incluirenviMDFe"), QStringLiteral("idLote=42"),
                                          QStringLiteral("versao=3.00"), QStringLiteral("versao_2=3.00")}));
    EXPECT_TRUE(tx2.contains(QStringLiteral("id_3=MDFe") + ChaveMDFe(7)));
    EXPECT_TRUE(tx2.contains(QStringLiteral("tpTransp_20=1")));
    // The code is zero-filled to eight digits: 7 becomes 00000007.
    EXPECT_TRUE(tx2.contains(QStringLiteral("cMDF_11=00000007")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("cMun_35=3170206")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("CEP_37=38400100")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("qNFe_71=2")));
    // contains on a string list compares whole lines, so a field that must be absent whatever its
    // value is searched for as a substring of the joined text.
    EXPECT_FALSE(tx2.join(u'\n').contains(QStringLiteral("qCTe_69=")));
    // Decimals use a point and a fixed number of places: two for the cargo value, four for the
    // quantity on the next line.
    EXPECT_TRUE(tx2.contains(QStringLiteral("vCarga_73=15000.50")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("qCarga_75=1000.0001")));
    EXPECT_TRUE(tx2.contains(QStringLiteral("tpCarga_200=05")));
    EXPECT_FALSE(tx2.join(u'\n').contains(QStringLiteral("ID_MDFE=")));
    // value(0) gives an empty string when no line matches, so a missing date fails the checks
    // below instead of indexing an empty list.
    const QString emissao = tx2.filter(QStringLiteral("dhEmi_14=")).value(0);
    EXPECT_TRUE(emissao.startsWith(QStringLiteral("dhEmi_14=2026-12-15T08:30:00"))) << emissao.toStdString();
    // The session's zone as Oracle writes it, "-03:00".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^dhEmi_14=2026-12-15T08:30:00[+-]\\d\\d:\\d\\d$"))
                    .match(emissao)
                    .hasMatch())
        << emissao.toStdString();

    // Trecho runs from the first city to the last, so this one comparison fixes the order of the
    // cities, the CT-e before the NF-e inside each, and the nesting of the markers. City 1 comes
    // out first although its documents were inserted last.
    EXPECT_EQ(Trecho(tx2, QStringLiteral("incluirinfMunDescarga"), QStringLiteral("salvarinfMunDescarga")),
              (QStringList{QStringLiteral("incluirinfMunDescarga"),
                           QStringLiteral("cMunDescarga_46=3170206"),
                           QStringLiteral("xMunDescarga_47=UBERLANDIA"),
                           QStringLiteral("incluirinfCTe"),
                           QStringLiteral("chCTe_49=") + ChaveCTe(31),
                           QStringLiteral("salvarinfCTe"),
                           QStringLiteral("incluirinfNFe"),
                           QStringLiteral("chNFe_58=") + Chave(21),
                           QStringLiteral("salvarinfNFe"),
                           QStringLiteral("salvarinfMunDescarga"),
                           QStringLiteral("incluirinfMunDescarga"),
                           QStringLiteral("cMunDescarga_46=3509502"),
                           QStringLiteral("xMunDescarga_47=CAMPINAS"),
                           QStringLiteral("incluirinfCTe"),
                           QStringLiteral("chCTe_49=") + ChaveCTe(30),
                           QStringLiteral("salvarinfCTe"),
                           QStringLiteral("incluirinfNFe"),
                           QStringLiteral("chNFe_58=") + Chave(20),
                           QStringLiteral("salvarinfNFe"),
                           QStringLiteral("salvarinfMunDescarga")}));
    // The road modal follows, with the carrier's own vehicle: no owner fields.
    const QList<QStringList> rodo = Grupos(tx2, QStringLiteral("Rodo"));
    // ASSERT rather than EXPECT: the test must stop here if the group is missing, because rodo[0]
    // is read next.
    ASSERT_EQ(rodo.size(), 1);
    EXPECT_EQ(rodo[0],
              (QStringList{QStringLiteral("RNTRC_rodo_2=00123456"), QStringLiteral("cInt_rodo_5=TR01"),
                           QStringLiteral("placa_rodo_6=ABC1D21"), QStringLiteral("tara_rodo_7=8000"),
                           QStringLiteral("capKG_rodo_8=30000"), QStringLiteral("tpRod_rodo_34=03"),
                           QStringLiteral("tpCar_rodo_35=02"), QStringLiteral("UF_rodo_36=MG")}));
    EXPECT_EQ(tx2.last(), QStringLiteral("salvarRodo"));
    // The column holds the same lines joined by CR LF, with no line break after the last one.
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("ARQUIVO_TX2")), tx2.join(QStringLiteral("\r\n")));
}

// Without an access key the generation must raise the error and leave the TX2 column empty.
TEST_F(TX2MDFeTest, SemChaveNadaEGravado)
{
    MDFe(7, QStringLiteral("D"), 7);
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET CHAVE_ACESSO = NULL WHERE ID_MDFE = 7"));
    try {
        TX2(7);
        // Reached only when TX2 returns normally; without it a generation that raised nothing
        // would pass this block.
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), QStringLiteral("Atenção! A Chave de acesso não foi gerada corretamente!"));
    }
    // NVL turns a null column into a visible word. Oracle treats an empty string as null, so
    // 'nada' covers both.
    EXPECT_EQ(CampoMDFe(7, QStringLiteral("NVL(TO_CHAR(ARQUIVO_TX2), 'nada')")), QStringLiteral("nada"));
}

// The owner's fields go out only for vehicles that belong to someone else, and trailers follow
// their position, not the order of their rows.
TEST_F(TX2MDFeTest, ReboquesPorPosicaoEDonoSoDeOutroProprietario)
{
    MDFe(7, QStringLiteral("D"), 7);
    // The last argument, 1 here and on RB02, gives the vehicle another owner; RB04 leaves it out
    // and must come out without owner fields.
    Veiculo(1, 7, 1, QStringLiteral("TR01"), 1);
    // Position 4 is inserted before position 2 and position 3 stays empty, so the test also shows
    // that a gap does not cut the list of trailers short.
    Veiculo(2, 7, 4, QStringLiteral("RB04"));
    Veiculo(3, 7, 2, QStringLiteral("RB02"), 1);
    const QStringList tx2 = TX2(7);
    const QList<QStringList> rodo = Grupos(tx2, QStringLiteral("Rodo"));
    ASSERT_EQ(rodo.size(), 1);
    for (const char* campo : {"CNPJ_rodo_29=99888777000166", "RNTRC_rodo_11=00004567",
                              "xNome_rodo_30=DONO LTDA", "UF_rodo_32=GO", "tpProp_33=2"})
        EXPECT_TRUE(rodo[0].contains(QString::fromUtf8(campo))) << campo;
    EXPECT_FALSE(rodo[0].join(u'\n').contains(QStringLiteral("CPF_RODO_28")));
    const QList<QStringList> reboques = Grupos(tx2, QStringLiteral("veicReboque"));
    ASSERT_EQ(reboques.size(), 2);
    EXPECT_EQ(reboques[0].value(0), QStringLiteral("cInt_rodo_16=RB02"));
    EXPECT_TRUE(reboques[0].contains(QStringLiteral("CNPJ_rodo_38=99888777000166")));
    // The whole group is compared, so any owner field added to RB04 would fail here.
    EXPECT_EQ(reboques[1],
              (QStringList{QStringLiteral("cInt_rodo_16=RB04"), QStringLiteral("placa_rodo_17=ABC1D24"),
                           QStringLiteral("tara_rodo_18=8000"), QStringLiteral("capKG_rodo_19=30000"),
                           QStringLiteral("tpCar_rodo_43=02"), QStringLiteral("UF_rodo_44=MG")}));
}

// Checks how the stored code of the party responsible for the insurance maps to the layout's code,
// and which endorsement numbers are written.
TEST_F(TX2MDFeTest, ResponsavelDoSeguroEAverbacoes)
{
    MDFe(7, QStringLiteral("D"), 7);
    // Two stored codes lead to each layout code: 4 and 1 give 1, 5 and 2 give 2. The ids rise in
    // table order, so group i of the output is compared with row i.
    const struct {
        int id;
        int responsavel;
        const char* esperado;
    } casos[] = {
        {1, 4, "respSeg_153=1"}, {2, 5, "respSeg_153=2"}, {3, 1, "respSeg_153=1"}, {4, 2, "respSeg_153=2"}};
    for (const auto& c : casos)
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, RESPONSAVEL_SEGURO, "
                            "NOME_SEGURADORA) VALUES (%1, 7, %2, 'SEGURA')")
                 .arg(c.id)
                 .arg(c.responsavel));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, "
        "NUMERO_AVERBACAO) VALUES (1, 1, 'AV-1')"));
    // An endorsement made only of spaces counts as none: policy 1 has two rows but a single
    // nAver_159 line.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, "
        "NUMERO_AVERBACAO) VALUES (2, 1, '   ')"));
    const QStringList tx2 = TX2(7);
    const QList<QStringList> seguros = Grupos(tx2, QStringLiteral("seg"));
    ASSERT_EQ(seguros.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seguros[i].value(0), QString::fromUtf8(casos[i].esperado)) << i;
    EXPECT_EQ(seguros[0], (QStringList{QStringLiteral("respSeg_153=1"), QStringLiteral("xSeg_156=SEGURA"),
                                       QStringLiteral("INCLUIRNAVER"), QStringLiteral("nAver_159=AV-1"),
                                       QStringLiteral("SALVARNAVER")}));
    // A policy without endorsements gets no INCLUIRNAVER block at all, not an empty one.
    EXPECT_EQ(seguros[1], (QStringList{QStringLiteral("respSeg_153=2"), QStringLiteral("xSeg_156=SEGURA")}));
}

// The contracting party is written only when the MDF-e has neither a complete CIOT nor a toll
// voucher. Four MDF-e with the same contracting party differ just in those rows.
TEST_F(TX2MDFeTest, ContratanteSoSemCIOTCompletoNemValePedagio)
{
    // Upper-case markers: counted directly.
    const auto conta = [&](int id) {
        // Generates the file anew on each call, so the count reflects the rows present at that
        // moment.
        const QStringList tx2 = TX2(id);
        return tx2.count(QStringLiteral("INCLUIRINFCONTRATANTE"));
    };
    // One number serves as the id of the MDF-e and of its contracting party; arg replaces both
    // occurrences of %1.
    for (int id : {1, 2, 3, 4}) {
        MDFe(id, QStringLiteral("D"), id);
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIS.MDFE_CONTRATANTE (ID_MDFE_CONTRATANTE, ID_MDFE, CNPJ_CONTRATANTE, "
                 "NOME_CONTRATANTE, NUMERO_CONTRATO) VALUES (%1, %1, '11222333000144', 'CONTRATANTE', "
                 "'C-9')")
                 .arg(id));
    }
    // 2: a complete CIOT; 3: a CIOT without its responsible (does not count); 4: a toll voucher.
    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_CIOT (ID_MDFE_CIOT, ID_MDFE, REGISTRO_CIOT, "
                        "CNPJ_RESPONSAVEL_CIOT) VALUES (1, 2, '1234', '11222333000144')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_CIOT (ID_MDFE_CIOT, ID_MDFE, REGISTRO_CIOT) VALUES (2, 3, '77')"));
    exec(
        QStringLiteral("INSERT INTO KORDA_FIS.MDFE_VALE_PEDAGIO (ID_MDFE_VALE_PEDAGIO, ID_MDFE, VALOR, TIPO, "
                       "COMBINACAO_VEICULAR) VALUES (1, 4, 12.3, '01', 3)"));
    EXPECT_EQ(conta(1), 1);
    EXPECT_EQ(conta(2), 0);
    EXPECT_EQ(conta(3), 1);
    EXPECT_EQ(conta(4), 0);
    const QStringList comCiot = TX2(2);
    // The CIOT is zero-filled to twelve digits: 1234 becomes 000000001234.
    EXPECT_EQ(Trecho(comCiot, QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("SALVARINFCIOT")),
              (QStringList{QStringLiteral("INCLUIRINFCIOT"), QStringLiteral("CIOT_rodo_3=000000001234"),
                           QStringLiteral("CNPJ_rodo_161=11222333000144"), QStringLiteral("SALVARINFCIOT")}));
    // The incomplete CIOT of MDF-e 3 is left out of the file as well, besides not holding back the
    // contracting party.
    EXPECT_FALSE(TX2(3).contains(QStringLiteral("INCLUIRINFCIOT")));
    // Note 2022.001 not in force: no contract number.
    EXPECT_FALSE(TX2(1).join(u'\n').contains(QStringLiteral("NROCONTRATO_219")));
    // From here on the note is registered, so the same MDF-e 1, with no change to its own rows,
    // gains the contract number.
    NotaTecnica(1, QStringLiteral("2022.001"), 1);
    EXPECT_TRUE(TX2(1).contains(QStringLiteral("NroContrato_219=C-9")));
    // The toll voucher: its kind and the vehicle combination only with note 2021.001.
    EXPECT_EQ(Grupos(TX2(4), QStringLiteral("disp")).value(0),
              (QStringList{QStringLiteral("vValePed_rodo_71=12.30")}));
    NotaTecnica(2, QStringLiteral("2021.001"), 1.01);
    const QStringList nota = TX2(4);
    EXPECT_EQ(
        Grupos(nota, QStringLiteral("disp")).value(0),
        (QStringList{QStringLiteral("vValePed_rodo_71=12.30"), QStringLiteral("tpValePed_rodo_212=01")}));
    // Searched for in the whole file because the vehicle combination is not among the lines of the
    // disp group compared above. It is filled to two digits: 3 becomes 03.
    EXPECT_TRUE(nota.contains(QStringLiteral("CATEGCOMBVEIC_RODO_213=03")));
}

// Generates the same payment before and after the notes are registered: first with bank data, then
// with PIX and the advance. Instalments are numbered by due date.
TEST_F(TX2MDFeTest, PagamentoPixSoComNota2021001EParcelasPorVencimento)
{
    MDFe(7, QStringLiteral("D"), 7);
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
        "VALUES (70, 700, 'PAGADOR', '11222333000144', 'J')"));
    // The row carries both a PIX key and bank data, so which of them is written depends on the
    // notes alone.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_PAGAMENTO_FRETE (ID_MDFE_PAGAMENTO_FRETE, ID_MDFE, "
        "ID_RESPONSAVEL_PAGAMENTO, "
        "VALOR_CONTRATO, TIPO_PAGAMENTO, CHAVE_PIX, CODIGO_BANCO, AGENCIA, DIGITO_AGENCIA, CNPJ_EPEF, "
        "VALOR_ADIANTAMENTO) VALUES (1, 7, 70, 3000, 1, 'pix@frete', '1', '1234', '5', '44555666000177', "
        "500)"));
    // Paid at once: its instalment row is not an instalment.
    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_PAGAMENTO_FRETE (ID_MDFE_PAGAMENTO_FRETE, ID_MDFE, "
                        "VALOR_CONTRATO, TIPO_PAGAMENTO) VALUES (2, 7, 100, 0)"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_PAGAMENTO_PRAZO (ID_MDFE_PAGAMENTO_PRAZO, ID_MDFE_PAGAMENTO_FRETE, "
        "DATA_VENCIMENTO, VALOR_CONTRATO) VALUES (1, 1, TO_DATE('20/01/2027', 'DD/MM/YYYY'), 1500)"));
    // Inserted second but due first, on 5 January, so it must become instalment 001 and the one of
    // 20 January 002.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_PAGAMENTO_PRAZO (ID_MDFE_PAGAMENTO_PRAZO, ID_MDFE_PAGAMENTO_FRETE, "
        "DATA_VENCIMENTO, VALOR_CONTRATO) VALUES (2, 1, TO_DATE('05/01/2027', 'DD/MM/YYYY'), 1500)"));
    // Due before the other two, so it would head the list if payment 2 were not skipped for being
    // paid at once.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_PAGAMENTO_PRAZO (ID_MDFE_PAGAMENTO_PRAZO, ID_MDFE_PAGAMENTO_FRETE, "
        "DATA_VENCIMENTO, VALOR_CONTRATO) VALUES (3, 2, TO_DATE('01/01/2027', 'DD/MM/YYYY'), 100)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_COMPONENTES_PAG_FRETE (ID_MDFE_COMPONENTES_PAG_FRETE, "
                        "ID_MDFE_PAGAMENTO_FRETE, TIPO_COMPONENTE, VALOR_COMPONENTE, DESCRICAO) "
                        "VALUES (1, 1, 1, 80, 'PEDAGIO')"));
    // Not a component kind of the layout.
    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_COMPONENTES_PAG_FRETE (ID_MDFE_COMPONENTES_PAG_FRETE, "
                        "ID_MDFE_PAGAMENTO_FRETE, TIPO_COMPONENTE, VALOR_COMPONENTE, DESCRICAO) "
                        "VALUES (2, 1, 7, 10, 'OUTRA')"));

    const QStringList semNota = TX2(7);
    const QList<QStringList> pagamentos = Grupos(semNota, QStringLiteral("infPag"));
    // The second payment has no payer or bank data and still gets its group.
    ASSERT_EQ(pagamentos.size(), 2);
    // The bank code is filled to three digits, 1 to 001, and the branch is joined to its check
    // digit, 1234 and 5 to 12345. PIX and the advance are filled in on the row but must not appear
    // yet.
    EXPECT_EQ(pagamentos[0],
              (QStringList{QStringLiteral("xnome_185=PAGADOR"), QStringLiteral("CNPJ_187=11222333000144"),
                           QStringLiteral("vContrato_189=3000.00"), QStringLiteral("indPag_190=1"),
                           QStringLiteral("codBanco_191=001"), QStringLiteral("codAgencia_192=12345"),
                           QStringLiteral("CNPJIPEF_193=44555666000177")}));
    // Only the component of kind 1 comes out; the row of kind 7 is dropped without an error.
    EXPECT_EQ(Grupos(semNota, QStringLiteral("Comp")),
              (QList<QStringList>{{QStringLiteral("tpComp_194=01"), QStringLiteral("vComp_195=80.00"),
                                   QStringLiteral("xComp_196=PEDAGIO")}}));
    EXPECT_EQ(Grupos(semNota, QStringLiteral("infPrazo")),
              (QList<QStringList>{{QStringLiteral("nParcela_197=001"), QStringLiteral("dVenc_198=2027-01-05"),
                                   QStringLiteral("vParcela_199=1500.00")},
                                  {QStringLiteral("nParcela_197=002"), QStringLiteral("dVenc_198=2027-01-20"),
                                   QStringLiteral("vParcela_199=1500.00")}}));

    NotaTecnica(1, QStringLiteral("2021.001"), 1.01);
    NotaTecnica(2, QStringLiteral("2021.002"), 1.02);
    // With the notes registered, the PIX key takes the place of the bank, branch and CNPJIPEF
    // lines, and the advance of 500 is written.
    EXPECT_EQ(Grupos(TX2(7), QStringLiteral("infPag")).value(0),
              (QStringList{QStringLiteral("xnome_185=PAGADOR"), QStringLiteral("CNPJ_187=11222333000144"),
                           QStringLiteral("vContrato_189=3000.00"), QStringLiteral("indPag_190=1"),
                           QStringLiteral("PIX_215=pix@frete"), QStringLiteral("vAdiant_216=500.00")}));
}

// Walks one note through its possible dates and environments. The same generator is asked again
// after each update, so an answer kept from an earlier call would fail.
TEST_F(TX2MDFeTest, NotaTecnicaVigenteSoDepoisDe2021EAteHoje)
{
    MDFe(7, QStringLiteral("D"), 7);
    // Declared before the generators, so it is destroyed after them; both are built on its
    // nucleo().
    TF_eDoc f(banco.get());
    TGeradorTX2MDFe gerador(f.nucleo(), {});
    // No row for the note yet: it counts as not in force, and no error is raised.
    EXPECT_FALSE(gerador.notaTecnica2021001Vigente(7));
    exec(QStringLiteral(
        "INSERT INTO KORDA_PDV.NOTA_TECNICA_VIGENCIA (ID_NOTA_TECNICA_VIGENCIA, CODIGO_TECNICO, "
        "VERSAO, DATA_VIGENCIA) VALUES (1, '2021.001', 1.01, TO_DATE('01/01/2021', 'DD/MM/YYYY'))"));
    // A date of exactly 01/01/2021 does not count, although it is in the past.
    EXPECT_FALSE(gerador.notaTecnica2021001Vigente(7));
    // Tomorrow by the database clock, so the note is not in force yet. The update has no WHERE and
    // changes every row of the table.
    exec(QStringLiteral("UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = SYSDATE + 1"));
    EXPECT_FALSE(gerador.notaTecnica2021001Vigente(7));
    exec(QStringLiteral("UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = SYSDATE - 1"));
    EXPECT_TRUE(gerador.notaTecnica2021001Vigente(7));
    // Only for the environment shown: a homologation-only date with the production label.
    exec(QStringLiteral("UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET AMBIENTE = 'H'"));
    EXPECT_FALSE(gerador.notaTecnica2021001Vigente(7));
    TPoliticaTX2MDFe homologacao;
    // The label decides which rows apply: the row marked 'H', refused just above, is accepted once
    // the policy shows this environment.
    homologacao.ambienteMostrado = [] { return QStringLiteral("Homologação"); };
    TGeradorTX2MDFe outro(f.nucleo(), homologacao);
    EXPECT_TRUE(outro.notaTecnica2021001Vigente(7));
    // An MDF-e that does not exist: the note's date is 01/01/2021, not in force.
    EXPECT_FALSE(outro.notaTecnica2021001Vigente(99));
}

} // namespace

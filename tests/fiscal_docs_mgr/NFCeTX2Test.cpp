/*
 * Checks the tagged text that gerarTX2NFCe builds for a coupon, first as a whole and then one rule
 * at a time. A test changes rows with exec, reloads the parameters where the change needs it, lets
 * Gera build the lines and picks out those of one tag with Linhas. Vigencia dates a technical note
 * relative to today, which switches the rules that depend on it. The order of lines matters:
 * INCLUIR, header, totals, items, payments, an optional intermediary part, then e-mail or printer
 * lines and SALVAR.
 */
#include "NFCeFixture.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The access key in the first line is made of values that recur below: state 31, year and month
// 2612, the issuer's CNPJ, model 65, series 001, number 000000077, emission type 1, code 00000077
// and check digit 7. A change to one of those fields has to be carried into the key as well.
const QStringList Cabecalho = {
    u"ID_A03=NFCE31261212345678000199650010000000771000000777"_s,
    u"VERSAO_A02=4.00"_s,
    u"CUF_B02=31"_s,
    u"CNF_B03=77"_s,
    u"NATOP_B04=5102 VENDA DE MERCADORIA"_s,
    u"MOD_B06=65"_s,
    u"SERIE_B07=1"_s,
    u"NNF_B08=77"_s,
    u"DHEMI_B09=2026-12-17T10:15:30-03:00"_s,
    u"TPNF_B11=1"_s,
    u"IDDEST_B11A=1"_s,
    u"CMUNFG_B12=3170206"_s,
    u"TPIMP_B21=4"_s,
    u"TPEMIS_B22=1"_s,
    u"CDV_B23=7"_s,
    u"TPAMB_B24=1"_s,
    u"FINNFE_B25=1"_s,
    u"INDFINAL_B25A=1"_s,
    u"INDPRES_B25B=1"_s,
    u"PROCEMI_B26=0"_s,
    u"VERPROC_B27=0"_s,
    u"CNPJ_C02=12345678000199"_s,
    u"XNOME_C03=MATRIZ PDV LTDA"_s,
    u"XFANT_C04=LOJA CENTRO"_s,
    u"XLGR_C06=AV. BRASIL"_s,
    u"NRO_C07=SN"_s,
    u"XBAIRRO_C09=CENTRO"_s,
    u"CMUN_C10=3170206"_s,
    u"XMUN_C11=UBERLANDIA"_s,
    u"UF_C12=MG"_s,
    u"CEP_C13=38400000"_s,
    u"CPAIS_C14=1058"_s,
    u"XPAIS_C15=BRASIL"_s,
    u"FONE_C16=03432321000"_s,
    u"IE_C17=1234567890012"_s,
    u"CRT_C21=3"_s,
    u"CPF_E03=12345678909"_s,
    u"XNOME_E04=JOAO DA SILVA"_s,
    u"XLGR_E06=RUA DA SE"_s,
    u"NRO_E07=S/N"_s,
    u"XBAIRRO_E09=SE"_s,
    u"CMUN_E10=3550308"_s,
    u"XMUN_E11=São Paulo"_s,
    u"UF_E12=SP"_s,
    u"CEP_E13=01001000"_s,
    u"CPAIS_E14=1058"_s,
    u"XPAIS_E15=BRASIL"_s,
    u"FONE_E16=11987654321"_s,
    u"INDIEDEST_E16A=9"_s,
    u"CNPJ_ZD02=99888777000166"_s,
    u"XCONTATO_ZD04=SUPORTE"_s,
    u"EMAIL_ZD05=suporte@korda.com"_s,
    u"FONE_ZD06=3432320000"_s,
};

// The totals agree with the items that follow: products 9.00 + 3.00 = 12.00, less the discount of
// 1.00, gives the note's 11.00, and the approximate taxes are 1.20 + 0.40 = 1.60. The second item
// adds 0.00 to the ICMS base, which therefore stays at 9.00.
const QStringList Totais = {
    u"VBC_W03=9.00"_s,         u"VICMS_W04=1.62"_s,      u"VBCST_W05=0.00"_s,  u"VST_W06=0.00"_s,
    u"VFCPST_W06A=0.00"_s,     u"VFCPSTRET_W06B=0.00"_s, u"VPROD_W07=12.00"_s, u"VII_W11=0.00"_s,
    u"VIPI_W12=0.00"_s,        u"VIPIDEVOL_W12A=0.00"_s, u"VPIS_W13=0.15"_s,   u"VCOFINS_W14=0.68"_s,
    u"VOUTRO_W15=0.00"_s,      u"VDESC_W10=1.00"_s,      u"VNF_W16=11.00"_s,   u"VTOTTRIB_W16A=1.60"_s,
    u"VICMSDESON_W04A=0.00"_s, u"VFCP_W04H=0.00"_s,      u"VFRETE_W08=0.00"_s, u"VSEG_W09=0.00"_s,
    u"MODFRETE_X02=9"_s,
};

// The two items take different paths. The first has tax code 00 and sends base, rate and value,
// with amounts rounded to cents: 1.65% of 9.00 is 0.1485 and goes out as 0.15. The second has code
// 900, which belongs under CSOSN_N12A, and it has no bar code lines because it has no bar code.
const QStringList Itens = {
    u"INCLUIRITEM"_s,
    u"NITEM_H02=1"_s,
    u"CEAN_I03=7891000100103"_s,
    u"CPROD_I02=P1"_s,
    u"XPROD_I04=REFRIGERANTE"_s,
    u"NCM_I05=22021000"_s,
    u"CEST_I05C=0300700"_s,
    u"CFOP_I08=5102"_s,
    u"UCOM_I09=UN"_s,
    u"QCOM_I10=2.0000"_s,
    u"VUNCOM_I10A=4.50"_s,
    u"VPROD_I11=9.00"_s,
    u"CEANTRIB_I12=7891000100103"_s,
    u"UTRIB_I13=UN"_s,
    u"QTRIB_I14=2.0000"_s,
    u"VUNTRIB_I14A=4.50"_s,
    u"ORIG_N11=0"_s,
    u"CST_N12=00"_s,
    u"MODBC_N13=0"_s,
    u"VBC_N15=9.00"_s,
    u"PICMS_N16=18.00"_s,
    u"VICMS_N17=1.62"_s,
    u"CST_Q06=01"_s,
    u"VBC_Q07=9.00"_s,
    u"PPIS_Q08=1.65"_s,
    u"VPIS_Q09=0.15"_s,
    u"CST_S06=01"_s,
    u"VBC_S07=9.00"_s,
    u"PCOFINS_S08=7.60"_s,
    u"VCOFINS_S11=0.68"_s,
    u"VDESC_I17=1.00"_s,
    u"INDTOT_I17B=1"_s,
    u"VTOTTRIB_M02=1.20"_s,
    u"SALVARITEM"_s,
    u"INCLUIRITEM"_s,
    u"NITEM_H02=2"_s,
    u"CPROD_I02=P2"_s,
    u"XPROD_I04=ENTREGA"_s,
    u"NCM_I05=99"_s,
    u"CFOP_I08=5933"_s,
    u"UCOM_I09=UN"_s,
    u"QCOM_I10=1.0000"_s,
    u"VUNCOM_I10A=3.00"_s,
    u"VPROD_I11=3.00"_s,
    u"UTRIB_I13=UN"_s,
    u"QTRIB_I14=1.0000"_s,
    u"VUNTRIB_I14A=3.00"_s,
    u"ORIG_N11=0"_s,
    u"MODBC_N13=9"_s,
    u"VBC_N15=0.00"_s,
    u"PICMS_N16=0.00"_s,
    u"VICMS_N17=0.00"_s,
    u"PICMSST_N22=0.00"_s,
    u"CSOSN_N12A=900"_s,
    u"CST_Q06=49"_s,
    u"CST_S06=49"_s,
    u"INDTOT_I17B=1"_s,
    u"VTOTTRIB_M02=0.40"_s,
    u"SALVARITEM"_s,
};

} // namespace

// Fixes the full sequence, so a line that is added, dropped or moved fails here even if the
// narrower tests still pass.
TEST_F(NFCeTest, TheWholeCouponInItsOrder)
{
    QStringList esperado{u"INCLUIR"_s};
    esperado << Cabecalho << Totais << Itens;
    // The amount paid includes the change: 10.00 received for the sale plus 2.00 handed back gives
    // 12.00, with the 2.00 repeated in its own tag.
    esperado << u"INCLUIRPARTE=YA"_s << u"TPAG_YA02=01"_s << u"VPAG_YA03=12.00"_s << u"VTROCO_YA09=2.00"_s
             << u"SALVARPARTE=YA"_s << u"Impressora=EPSON"_s << u"SALVAR"_s;
    const QStringList lista = Gera();
    // Joined into one string, a mismatch is printed by the test framework as readable text in
    // place of a list of raw characters.
    EXPECT_EQ(lista.join(u'\n').toStdString(), esperado.join(u'\n').toStdString());
}

// A CPF of eleven zeros counts as no CPF. The recipient's name and address then disappear as well,
// and just the indicator of the state registration remains.
TEST_F(NFCeTest, ASaleWithoutCpfWritesNoRecipientAddress)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET CPF = '00000000000' WHERE ID_CUPOM = 77"_s);
    const QStringList lista = Gera();
    QStringList destinatario;
    for (const QString& l : lista)
        if (l.section(u'=', 0, 0).contains(u"_E"_s))
            destinatario << l;
    EXPECT_EQ(destinatario, QStringList{u"INDIEDEST_E16A=9"_s});
}

// When the coupon points to a rural property that has a CNPJ, the property replaces the customer
// as recipient and the CPF line is dropped. Punctuation is removed from the number, and the
// ten-digit telephone gets a leading zero: '34 3210-0000' becomes 03432100000.
TEST_F(NFCeTest, ARuralPropertyWithATaxNumberSendsItAsTheRecipient)
{
    exec(u"INSERT INTO KORDA_PDV.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, CNPJ_PROPRIEDADE, ENDERECO, "
         u"NUMERO, BAIRRO, "
         "CEP, TELEFONE) VALUES (3, '11.222.333/0001-81', 'FAZENDA BOA VISTA', NULL, 'ZONA RURAL', "
         "'38400-000', "
         "'34 3210-0000')"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM SET ID_PROPRIEDADE_RURAL = 3 WHERE ID_CUPOM = 77"_s);
    const QStringList lista = Gera();
    EXPECT_EQ(Linhas(lista, u"CNPJ_E02="_s), QStringList{u"CNPJ_E02=11222333000181"_s});
    EXPECT_EQ(Linhas(lista, u"CPF_E03="_s), QStringList());
    EXPECT_EQ(Linhas(lista, u"XLGR_E06="_s), QStringList{u"XLGR_E06=FAZENDA BOA VISTA"_s});
    // The inserted property names no town, so the town and its code are filled in from elsewhere;
    // the code equals the issuer's.
    EXPECT_EQ(Linhas(lista, u"XMUN_E11="_s), QStringList{u"XMUN_E11=Uberlandia"_s});
    EXPECT_EQ(Linhas(lista, u"CMUN_E10="_s), QStringList{u"CMUN_E10=3170206"_s});
    EXPECT_EQ(Linhas(lista, u"FONE_E16="_s), QStringList{u"FONE_E16=03432100000"_s});
}

// In the test environment the fixed notice takes the place of the first item's description and of
// the recipient's name, while the second item keeps its text. The new environment takes effect
// without another call to setarParametrosEDocNFCe in this test.
TEST_F(NFCeTest, HomologationReplacesOnlyTheFirstItemsDescription)
{
    exec(u"UPDATE KORDA_PDV.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFCE = 2 WHERE CODIGO_EMPRESA = 1"_s);
    const QStringList lista = Gera();
    EXPECT_EQ(Linhas(lista, u"XPROD_I04="_s),
              (QStringList{u"XPROD_I04=NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s,
                           u"XPROD_I04=ENTREGA"_s}));
    EXPECT_EQ(Linhas(lista, u"XNOME_E04="_s),
              QStringList{u"XNOME_E04=NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"_s});
}

TEST_F(NFCeTest, Layout310PaysOnlyTheValueAndSendsTheChangeAfterSalvar)
{
    exec(
        u"UPDATE KORDA_PDV.PARAMETROS SET VERSAO_XML_NFCE = '3.10', VERSAO_XML = '3.10' WHERE CODIGO_EMPRESA = 1"_s);
    // The layout is among the values taken when the parameters are loaded, so the stored change
    // needs this reload.
    operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    const QStringList lista = Gera();
    EXPECT_EQ(Linhas(lista, u"VPAG_YA03="_s), QStringList{u"VPAG_YA03=10.00"_s});
    EXPECT_EQ(Linhas(lista, u"VTROCO_YA09="_s), QStringList());
    EXPECT_EQ(Linhas(lista, u"INDPAG_B05="_s), QStringList{u"INDPAG_B05=0"_s});
    EXPECT_EQ(Linhas(lista, u"VFCP_W04H="_s), QStringList());
    // Both items send the bar code tag empty in this layout, although the first one does have a
    // code.
    EXPECT_EQ(Linhas(lista, u"CEAN_I03="_s), (QStringList{u"CEAN_I03="_s, u"CEAN_I03="_s}));
    // Keeps the start position below from becoming negative if the list comes back too short.
    ASSERT_GE(lista.size(), 2);
    EXPECT_EQ(lista.mid(lista.size() - 2), (QStringList{u"SALVAR"_s, u"VALORTROCO=2.00"_s}));
}

// Patterns are tried in a fixed order and the first hit decides. The receipt gets just a network
// name; the acquirer's CNPJ is found through the operator row of that network and its entity 40.
TEST_F(NFCeTest, CardBrandsByTheFirstPatternThatMatches)
{
    exec(u"INSERT INTO KORDA_PDV.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (40, '01027058000191')"_s);
    exec(u"INSERT INTO KORDA_PDV.CARTAO_OPERADORA (ID_CARTAO_OPERADORA, DESCRICAO, REDE, ID_ENTIDADE) "
         "VALUES (4, 'CIELO', 'CIELO', 40)"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET ID_FORMA_PAGAMENTO = 3, REDE_CARTAO = 'CIELO', "
         "PROTOCOLO_AUTORIZACAO = 'A1B2' WHERE ID_CUPOM_RECEBIMENTO = 1"_s);
    Vigencia(u"2020.006"_s, u"1.10"_s, -30);
    // The first name fits two patterns and yields 01, so that one is tried before the pattern for
    // 07. The third name is a prefix of the second, so the longer must be tested ahead of it or 07
    // would turn into 17. Case and doubled spaces make no difference, and an unknown name falls to
    // 99.
    const std::pair<const char*, const char*> casos[] = {
        {"HIPERCARD VISA", "01"},    {"hipercard", "07"},      {"HIPER", "17"},
        {"AMERICAN  EXPRESS", "03"}, {"CARTAO DA LOJA", "99"},
    };
    for (const auto& [nome, codigo] : casos) {
        SCOPED_TRACE(nome);
        exec(u"UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET NOME_ADM_CARTAO = '%1' WHERE ID_CUPOM_RECEBIMENTO = 1"_s
                 .arg(QLatin1String(nome)));
        const QStringList lista = Gera();
        EXPECT_EQ(Linhas(lista, u"TBAND_YA06="_s), QStringList{u"TBAND_YA06="_s + QLatin1String(codigo)});
        // 2 marks a payment keyed in apart from the terminal; payments made through the terminal
        // send 1, as the next test shows.
        EXPECT_EQ(Linhas(lista, u"TPINTEGRA_YA04A="_s), QStringList{u"TPINTEGRA_YA04A=2"_s});
        EXPECT_EQ(Linhas(lista, u"CNPJ_YA05="_s), QStringList{u"CNPJ_YA05=01027058000191"_s});
        EXPECT_EQ(Linhas(lista, u"CAUT_YA07="_s), QStringList{u"CAUT_YA07=A1B2"_s});
        EXPECT_EQ(Linhas(lista, u"VTROCO_YA09="_s), QStringList());
    }
}

// Receipt 2 has a single CRT operation and is sent. Receipt 3 has a CRT and also a CNC, which
// cancels it, so its 6.00 is left out.
TEST_F(NFCeTest, TerminalPaymentsCountOnlyWhenNotCancelledAtTheTerminal)
{
    exec(u"INSERT INTO KORDA_PDV.CARTAO_OPERADORA (ID_CARTAO_OPERADORA, DESCRICAO, REDE) VALUES (4, 'REDE "
         "MASTERCARD', 'REDE')"_s);
    exec(u"INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, "
         u"VALOR, "
         "ORIGEM, ID_CARTAO_OPERADORA) VALUES (2, 77, 3, 5, 'T', 4)"_s);
    exec(u"INSERT INTO KORDA_PDV.CUPOM_RECEBIMENTO (ID_CUPOM_RECEBIMENTO, ID_CUPOM, ID_FORMA_PAGAMENTO, "
         u"VALOR, "
         "ORIGEM, ID_CARTAO_OPERADORA) VALUES (3, 77, 3, 6, 'T', 4)"_s);
    exec(u"INSERT INTO KORDA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO_OPERACAO) VALUES "
         u"(1, 2, "
         "'CRT')"_s);
    exec(u"INSERT INTO KORDA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO_OPERACAO) VALUES "
         u"(2, 3, "
         "'CRT')"_s);
    exec(u"INSERT INTO KORDA_PDV.TEF_OPERACAO (ID_TEF_OPERACAO, ID_CUPOM_RECEBIMENTO, TIPO_OPERACAO) VALUES "
         u"(3, 3, "
         "'CNC')"_s);
    const QStringList lista = Gera();
    // The terminal payment comes ahead of the cash one, although the cash receipt has the lower
    // id.
    EXPECT_EQ(Linhas(lista, u"VPAG_YA03="_s), (QStringList{u"VPAG_YA03=5.00"_s, u"VPAG_YA03=12.00"_s}));
    EXPECT_EQ(Linhas(lista, u"TPINTEGRA_YA04A="_s), QStringList{u"TPINTEGRA_YA04A=1"_s});
    // One brand line for two payments, since cash has none; the brand is read from the operator's
    // description.
    EXPECT_EQ(Linhas(lista, u"TBAND_YA06="_s), QStringList{u"TBAND_YA06=02"_s});
}

// The codes are refused until the technical note's date. Generation then stops with an abort, and
// the reason goes to the core's log in place of the exception.
TEST_F(NFCeTest, PaymentCodes16To19WaitForTheNotesDate)
{
    exec(u"UPDATE KORDA_PDV.CUPOM_RECEBIMENTO SET ID_FORMA_PAGAMENTO = 17 WHERE ID_CUPOM_RECEBIMENTO = 1"_s);
    Vigencia(u"2020.006"_s, u"1.00"_s, 20);
    // Dates are day counts from 30 December 1899, so this is the date twenty days ahead in the
    // form that DateTimeToStr expects.
    const double inicio = double(QDate(1899, 12, 30).daysTo(QDate::currentDate().addDays(20)));
    TNFCe nfce;
    nfce.id_NFCe = 77;
    EXPECT_THROW(operacoes->gerarTX2NFCe(nfce, nullptr), rtl::AbortException);
    // The list is handed over once it is complete; an aborted run leaves the pointer null and no
    // half-built text that could be sent.
    EXPECT_EQ(nfce.NFCe, nullptr);
    ASSERT_FALSE(nucleo->log().empty());
    EXPECT_EQ(
        nucleo->log().back().texto,
        u"Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia "_s +
            rtl::DateTimeToStr(inicio) + u" para o ambiente de Produção."_s);
    EXPECT_EQ(nucleo->log().back().cor, QColor(Qt::red));

    // Once in force the code goes out.
    exec(u"UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = TRUNC(SYSDATE) - 1"_s);
    EXPECT_EQ(Linhas(Gera(), u"TPAG_YA02="_s), QStringList{u"TPAG_YA02=17"_s});
}

// The intermediary's lines need two things: a note in force and a category on the coupon that uses
// one.
TEST_F(NFCeTest, TheIntermediaryFollowsTheNoteAndTheCategory)
{
    exec(u"INSERT INTO KORDA_PDV.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, UTILIZA_INTERMEDIADOR, "
         "CNPJ_INTERMEDIADOR, IDENTIFICACAO_PERFIL) VALUES (8, 1, NULL, 'LOJA-APP-77')"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM SET SEQUENCIAL_CATEGORIA_PEDIDO = 8 WHERE ID_CUPOM = 77"_s);
    Vigencia(u"2020.006"_s, u"1.10"_s, -30);
    // Version 1.00 lies ten days ahead while 1.10 is already in force. The missing lines show that
    // 1.00 is the version that governs this rule.
    Vigencia(u"2020.006"_s, u"1.00"_s, 10);
    // Before the note: the header's line goes and no YB.
    QStringList lista = Gera();
    EXPECT_EQ(Linhas(lista, u"INDINTERMED_B25C="_s), QStringList());
    EXPECT_EQ(Linhas(lista, u"INCLUIRPARTE=YB"_s), QStringList());

    // The comparison with 1 is numeric, so it reaches the row stored as 1.00 and leaves 1.10
    // alone.
    exec(
        u"UPDATE KORDA_PDV.NOTA_TECNICA_VIGENCIA SET DATA_VIGENCIA = TRUNC(SYSDATE) - 10 WHERE VERSAO = 1"_s);
    lista = Gera();
    EXPECT_EQ(Linhas(lista, u"INDINTERMED_B25C="_s), QStringList{u"INDINTERMED_B25C=1"_s});
    const qsizetype yb = lista.indexOf(u"INCLUIRPARTE=YB"_s);
    // Stops here if the part is missing, because the checks below use its position.
    ASSERT_GE(yb, 0);
    // With a null CNPJ the part holds just the profile identifier; no empty CNPJ line is written.
    EXPECT_EQ(lista.mid(yb, 3),
              (QStringList{u"INCLUIRPARTE=YB"_s, u"IDCADINTTRAN_YB03=LOJA-APP-77"_s, u"SALVARPARTE=YB"_s}));
    // The intermediary part has to follow directly after the last payment part.
    EXPECT_EQ(lista.indexOf(u"SALVARPARTE=YA"_s), yb - 1);

    // With the intermediary's tax number, the payment names it too.
    exec(u"UPDATE KORDA_PDV.CATEGORIA_PEDIDO SET CNPJ_INTERMEDIADOR = '55666777000188'"_s);
    lista = Gera();
    EXPECT_EQ(Linhas(lista, u"CNPJ_YA05="_s), QStringList{u"CNPJ_YA05=55666777000188"_s});
    EXPECT_EQ(Linhas(lista, u"CNPJ_YB02="_s), QStringList{u"CNPJ_YB02=55666777000188"_s});
}

// The category says 0, so an intermediary line with 0 means the note was found in force, and no
// line means it was not. That makes the environment letter visible in the output.
TEST_F(NFCeTest, TheEnvironmentLetterComesFromTheLabelElseTheServiceElseP)
{
    // The note is in force only for homologation.
    exec(
        u"INSERT INTO KORDA_PDV.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, UTILIZA_INTERMEDIADOR) VALUES (8, 0)"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM SET SEQUENCIAL_CATEGORIA_PEDIDO = 8 WHERE ID_CUPOM = 77"_s);
    Vigencia(u"2020.006"_s, u"1.10"_s, -30, u"H"_s);
    Vigencia(u"2020.006"_s, u"1.00"_s, -30, u"H"_s);
    const auto intermed = [this] { return Linhas(Gera(), u"INDINTERMED_B25C="_s).join(u','); };
    EXPECT_EQ(intermed(), QString());
    ambiente = u"Homologação"_s;
    EXPECT_EQ(intermed(), u"INDINTERMED_B25C=0"_s);
    // Neither run so far has asked the service: a filled label settles the environment without a
    // request.
    EXPECT_TRUE(transporte->caminhos.isEmpty());
    ambiente.clear();
    transporte->resposta = u"[Status]\r\nAMBIENTE=Homologação\r\nMODOATUAL=Normal\r\n"_s;
    EXPECT_EQ(intermed(), u"INDINTERMED_B25C=0"_s);
    EXPECT_EQ(transporte->caminhos.value(0), u"/ManagerAPIWeb/nfce/status"_s);
    // An answer without the AMBIENTE entry counts as production, where the note is not in force.
    transporte->resposta = u"[Status]\r\nMODOATUAL=Normal\r\n"_s;
    EXPECT_EQ(intermed(), QString());
}

// An address of blanks counts as none and drops the whole group. With an address the lines stand
// just before SALVAR.
TEST_F(NFCeTest, EmailLinesByKindAndNoneWithoutAnAddress)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET EMAIL = ' ' WHERE ID_CUPOM = 77"_s);
    EXPECT_EQ(Linhas(Gera(), u"EmailDestinatario="_s), QStringList());
    exec(u"UPDATE KORDA_PDV.CUPOM SET EMAIL = 'cliente@exemplo.com' WHERE ID_CUPOM = 77"_s);
    QStringList lista = Gera();
    qsizetype i = lista.indexOf(u"EmailDestinatario=cliente@exemplo.com"_s);
    ASSERT_GE(i, 0);
    // Compares through to the end of the list, so an extra line after the e-mail group would fail.
    // The space after "Assunto=" is part of the expected text.
    EXPECT_EQ(lista.mid(i),
              (QStringList{u"EmailDestinatario=cliente@exemplo.com"_s, u"Assunto= Você recebeu uma NFC-e!"_s,
                           u"Texto=Segue em anexo o XML e o PDF da NFC-e"_s, u"AnexaPDF=1"_s, u"SALVAR"_s}));
    // The same coupon sent as the other kind changes the wording of subject and text, not the
    // address.
    lista = Gera(TTipoEnvioNFCe::TeNFE);
    i = lista.indexOf(u"EmailDestinatario=cliente@exemplo.com"_s);
    ASSERT_GE(i, 0);
    EXPECT_EQ(lista.mid(i + 1, 2), (QStringList{u"Assunto= Você recebeu uma NF-e!"_s,
                                                u"Texto=Segue em anexo o XML e o PDF da NF-e"_s}));
}

// The kind decides the numbering, the print format, the payments and the printer. As TeNFE the
// coupon sends NUMERO_DOCUMENTO 501 as its number and gets the prefix NFE, but the access key
// stays the same.
TEST_F(NFCeTest, PaymentsAndPrinterByKindAndLayout)
{
    exec(u"UPDATE KORDA_PDV.CUPOM SET SERIE_NFE = '2', NUMERO_DOCUMENTO = 501, TIPO_NOTA = 'NFE', "
         "INSCRICAO_ESTADUAL = 'ISENTO' WHERE ID_CUPOM = 77"_s);
    QStringList lista = Gera(TTipoEnvioNFCe::TeNFE);
    EXPECT_EQ(Linhas(lista, u"INCLUIRPARTE=YA"_s).size(), 1);
    EXPECT_EQ(Linhas(lista, u"Impressora="_s), QStringList());
    EXPECT_EQ(Linhas(lista, u"ID_A03="_s),
              QStringList{u"ID_A03=NFE31261212345678000199650010000000771000000777"_s});
    EXPECT_EQ(Linhas(lista, u"NNF_B08="_s), QStringList{u"NNF_B08=501"_s});
    EXPECT_EQ(Linhas(lista, u"TPIMP_B21="_s), QStringList{u"TPIMP_B21=1"_s});
    // The registration text 'ISENTO' selects 2; the coupon of the other tests sends 9.
    EXPECT_EQ(Linhas(lista, u"INDIEDEST_E16A="_s), QStringList{u"INDIEDEST_E16A=2"_s});
    EXPECT_EQ(Linhas(lista, u"CENQ_O06="_s), (QStringList{u"CENQ_O06=999"_s, u"CENQ_O06=999"_s}));
    EXPECT_EQ(Linhas(Gera(TTipoEnvioNFCe::TeCFE), u"INCLUIRPARTE=YA"_s), QStringList());
    // This kind follows VERSAO_XML, so changing that column alone is enough. In 3.10 it sends no
    // payment part, whereas the consumer coupon still does in that layout.
    exec(u"UPDATE KORDA_PDV.PARAMETROS SET VERSAO_XML = '3.10' WHERE CODIGO_EMPRESA = 1"_s);
    operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(Linhas(Gera(TTipoEnvioNFCe::TeNFE), u"INCLUIRPARTE=YA"_s), QStringList());
    // A point of sale that prints itself names no printer.
    exec(u"UPDATE KORDA_PDV.PDV SET FORMA_IMPRESSAO = 'P' WHERE SEQUENCIAL_PDV = 1"_s);
    operacoes->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    EXPECT_EQ(Linhas(Gera(), u"Impressora="_s), QStringList());
}

// A list of codes, not their length, chooses the tag: 201 and 040 both have three characters, yet
// the first goes out as CSOSN and the second as CST 40 without its leading zero. PIS and COFINS
// code 03 is charged by quantity, so the percentage base is absent.
TEST_F(NFCeTest, ItemTaxGroupsByTheirCodeLists)
{
    exec(u"UPDATE KORDA_PDV.CUPOM_ITEM SET ICMS_CST = '201', ICMS_MODALIDADE = 4, ICMS_ST_MARGEM_LUCRO = 30, "
         "ICMS_ST_BASE_CALCULO = 11.7, ICMS_ST_VALOR = 0.49, ALIQUOTA_ICMS = 2.5, ICMS_VALOR = 0.22, "
         "PIS_CST = '03', COFINS_CST = '03', QUANTIDADE = 2 WHERE ID_CUPOM_ITEM = 901"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM_ITEM SET ICMS_CST = '040', VALOR_DESONERACAO_BENEFICIO = 0.3, "
         "ICMS_MODALIDADE = 9, ORIGEM = 1 WHERE ID_CUPOM_ITEM = 902"_s);
    const QStringList lista = Gera();
    // The coupon has two items, so the last INCLUIRITEM starts the second. The first half also
    // holds the header and totals, which do no harm because the tags looked up in it belong to
    // items.
    const qsizetype segundo = lista.lastIndexOf(u"INCLUIRITEM"_s);
    const QStringList item1 = lista.mid(0, segundo), item2 = lista.mid(segundo);
    EXPECT_EQ(Linhas(item1, u"CSOSN_N12A="_s), QStringList{u"CSOSN_N12A=201"_s});
    EXPECT_EQ(Linhas(item1, u"CST_N12="_s), QStringList());
    EXPECT_EQ(Linhas(item1, u"MODBCST_N18="_s), QStringList{u"MODBCST_N18=4"_s});
    EXPECT_EQ(Linhas(item1, u"PMVAST_N19="_s), QStringList{u"PMVAST_N19=30.00"_s});
    EXPECT_EQ(Linhas(item1, u"VICMSST_N23="_s), QStringList{u"VICMSST_N23=0.49"_s});
    EXPECT_EQ(Linhas(item1, u"PCREDSN_N29="_s), QStringList{u"PCREDSN_N29=2.5"_s});
    EXPECT_EQ(Linhas(item1, u"VCREDICMSSN_N30="_s), QStringList{u"VCREDICMSSN_N30=0.22"_s});
    EXPECT_EQ(Linhas(item1, u"VBC_N15="_s), QStringList());
    // The same quantity of 2 is written in two forms: as it stands for PIS, and with two decimals
    // for COFINS.
    EXPECT_EQ(Linhas(item1, u"QBCPROD_Q10="_s), QStringList{u"QBCPROD_Q10=2"_s});
    EXPECT_EQ(Linhas(item1, u"QBCPROD_S09="_s), QStringList{u"QBCPROD_S09=2.00"_s});
    EXPECT_EQ(Linhas(item1, u"VBC_Q07="_s), QStringList());
    EXPECT_EQ(Linhas(item2, u"CST_N12="_s), QStringList{u"CST_N12=40"_s});
    EXPECT_EQ(Linhas(item2, u"ORIG_N11="_s), QStringList{u"ORIG_N11=1"_s});
    EXPECT_EQ(Linhas(item2, u"VICMSDESON_N28A="_s), QStringList{u"VICMSDESON_N28A=0.30"_s});
    EXPECT_EQ(Linhas(item2, u"MOTDESICMS_N28="_s), QStringList{u"MOTDESICMS_N28=9"_s});
    EXPECT_EQ(Linhas(lista, u"VBCST_W05="_s), QStringList{u"VBCST_W05=11.70"_s});
    EXPECT_EQ(Linhas(lista, u"VICMSDESON_W04A="_s), QStringList{u"VICMSDESON_W04A=0.30"_s});
    // Code 201 sends no base of its own and code 40 is exempt, so the total is 0.00 although the
    // first item still has a base stored.
    EXPECT_EQ(Linhas(lista, u"VBC_W03="_s), QStringList{u"VBC_W03=0.00"_s});
}

// Covers the same operations when reached through the window. definirConexaoPDV has to come before
// operacoesPDV, which raises when it has no connection.
TEST_F(NFCeTest, TheManagerWindowRunsTheCouponOperationsOnTheConnectionHandedOver)
{
    TF_eDoc tela(banco.get(), std::make_unique<TransporteNFCe>());
    try {
        tela.operacoesPDV();
        // Reached when nothing was thrown. It records the failure without leaving the test, so the
        // remaining checks still run.
        ADD_FAILURE() << "no connection handed over, yet operations";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  u"Atenção! Conexão com o banco de dados do PDV não informada!"_s);
    }
    tela.definirConexaoPDV(pdv.get());
    TeDocNFCe& pdvTela = tela.operacoesPDV();
    // The window works on the very connection it was given, so its writes share transactions with
    // the caller.
    EXPECT_EQ(pdvTela.conexaoPDV(), pdv.get());
    pdvTela.setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 1, TOrigemEnvio_Log::oePDV);
    // With this transport the base address is the host alone; the web client adds the port.
    EXPECT_EQ(tela.nucleo().ServerURL(), u"http://10.0.0.5"_s);

    // The window's environment label decides the notes in force.
    exec(
        u"INSERT INTO KORDA_PDV.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, UTILIZA_INTERMEDIADOR) VALUES (8, 1)"_s);
    exec(u"UPDATE KORDA_PDV.CUPOM SET SEQUENCIAL_CATEGORIA_PEDIDO = 8 WHERE ID_CUPOM = 77"_s);
    // Both versions are in force for homologation alone, so the lines checked at the end can
    // appear only if the window's label was read.
    Vigencia(u"2020.006"_s, u"1.10"_s, -30, u"H"_s);
    Vigencia(u"2020.006"_s, u"1.00"_s, -30, u"H"_s);
    ASSERT_NE(tela.lblAmbiente, nullptr);
    tela.lblAmbiente->setText(u"Homologação"_s);
    TNFCe nfce;
    nfce.id_NFCe = 77;
    pdvTela.gerarTX2NFCe(nfce, nullptr);
    // The pointer is dereferenced below, so a run that built nothing has to stop here.
    ASSERT_NE(nfce.NFCe, nullptr);
    EXPECT_EQ(Linhas(*nfce.NFCe, u"INDINTERMED_B25C="_s), QStringList{u"INDINTERMED_B25C=1"_s});
    // The category has neither CNPJ nor profile, and the intermediary part is still opened once.
    EXPECT_EQ(Linhas(*nfce.NFCe, u"INCLUIRPARTE=YB"_s).size(), 1);
}

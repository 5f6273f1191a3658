/*
 * Checks the file sent to a customer about the boxes read at expedition, from the formatting of a
 * single value to the queued e-mail. The first test calls the static formatters of TArquivoLayout
 * directly. The others seed a sale, its boxes and a layout, call Envia, and compare the stored
 * attachment character by character, line ends included. The layout's type letter selects fixed
 * width, a separator, a header line or JSON, while the log on the screen tells why a file was not
 * sent.
 */
#include "ExpedicaoFixture.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivoLayout.h"

#include <QDir>

namespace {

TEST(ArquivoLayoutFormatos, NumerosDatasETextosNaLarguraDoFormato)
{
    struct Caso {
        const char* mascara;
        rtl::Variant valor;
        const char* esperado;
    };
    // The mask brings the decimal separator and the minimum digits: 12.5 gives "12,50" or "12.50",
    // and 7 under "0000" gives "0007". Nines add nothing in front, so 61 under "999999" stays
    // "61". A number held as text is converted first.
    const Caso numeros[] = {
        {"9990,00", rtl::Variant(12.5), "12,50"}, {"9990.00", rtl::Variant(12.5), "12.50"},
        {"999999", rtl::Variant(61.0), "61"},     {"0000", rtl::Variant(7.0), "0007"},
        {"FM9990,00", rtl::Variant(0.0), "0,00"}, {"9990,00", rtl::Variant(QStringLiteral("3")), "3,00"},
    };
    for (const Caso& c : numeros)
        EXPECT_EQ(TArquivoLayout::formatarNumeroBanco(QString::fromUtf8(c.mascara), c.valor),
                  QString::fromUtf8(c.esperado))
            << c.mascara;
    // Text that is no number raises an error instead of passing as zero.
    EXPECT_THROW(
        TArquivoLayout::formatarNumeroBanco(QStringLiteral("999"), rtl::Variant(QStringLiteral("abc"))),
        db::DbError);
    // Only the parts named in the mask are returned; here the date and the seconds drop out.
    EXPECT_EQ(
        TArquivoLayout::formatarDataBanco(QStringLiteral("10/12/2026 08:30:15"), QStringLiteral("HH24:MI")),
        u"08:30");
    // Commas in a date mask come out as dots.
    EXPECT_EQ(TArquivoLayout::formatarDataBanco(QStringLiteral("10/12/2026"), QStringLiteral("DD,MM,YYYY")),
              u"10.12.2026");
    // The length of the mask is the width: five places cut seven letters to "ABCDE" and fill "AB"
    // with three blanks on the right.
    EXPECT_EQ(TArquivoLayout::completarTextoLayout(QStringLiteral("XXXXX"),
                                                   rtl::Variant(QStringLiteral("ABCDEFG"))),
              u"ABCDE");
    EXPECT_EQ(
        TArquivoLayout::completarTextoLayout(QStringLiteral("XXXXX"), rtl::Variant(QStringLiteral("AB"))),
        u"AB   ");
    // A null still fills its width, so the columns behind it keep their position.
    EXPECT_EQ(TArquivoLayout::completarTextoLayout(QStringLiteral("XXX"), rtl::Variant()), u"   ");
}

TEST_F(ExpedicaoTest, TipoFCortaOuCompletaOTextoENumeroNuloComFormato9EhUmBranco)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    // Box 1 has no quantity and box 2 has 2, which puts the null and the filled case in one file.
    Caixa(2, 661, 2, 3, QStringLiteral("2"));
    Layout(QStringLiteral("F"), {{QStringLiteral("DESCRICAO_PRODUTO"), QStringLiteral("XXXXXXXXXX")},
                                 {QStringLiteral("PESO"), QStringLiteral("9990,00")},
                                 {QStringLiteral("QUANTIDADE"), QStringLiteral("999")}});
    Envia();
    // First line: ten characters of the description, "12,50" without padding, and one blank for
    // the null quantity. Second line: "ASA, COXA" filled to ten, "3,00" and "2". Numbers are not
    // widened to the mask, unlike text.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral("FRANGO INT12,50 \r\nASA, COXA 3,002\r\n")})
        << Linhas().join(u'\n').toStdString();
    // Order 661 carries invoice number 61, and it is the invoice number that names the file.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM KORDA.NOTIFICACAO_ANEXO")),
              u"EXPEDICAO_NF61.txt");
    // The order of the invoice names the mail; the file is gone.
    EXPECT_EQ(Valor(QStringLiteral(
                  "SELECT ASSUNTO || '|' || MENSAGEM || '|' || DESTINATARIO || '|' || CHAVE || '|' || "
                  "REMETENTE || '|' || TABELA FROM KORDA.NOTIFICACAO")),
              u"Pedido 661|Segue o pedido "
              u"661.|compras@cliente.com.br|661|expedicao@matriz.com.br|KORDA_NFE.NOTA_FISCAL");
    EXPECT_TRUE(QDir(pasta.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(Linhas().last(), u"Envio de email com o Layout da Expedição finalizado.");
}

TEST_F(ExpedicaoTest, TipoPTrocaVirgulaPorPontoETextoFixoPerdeOSeparador)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 2, 3);
    Layout(QStringLiteral("P"), {{QStringLiteral("NOTA_SAIDA"), QStringLiteral("999999")},
                                 {QStringLiteral("DESCRICAO_PRODUTO"), QString()},
                                 {QStringLiteral("TEXTO_FIXO_1"), QStringLiteral("A;B")}});
    Envia();
    // The comma of the description becomes a dot. In the fixed text the semicolon gives way to a
    // blank, since it would otherwise split the field in two.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral("61;ASA. COXA;A B\r\n")});
}

TEST_F(ExpedicaoTest, TipoTSeparaPorVirgula)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 2, 3);
    // An empty format passes the column at its full length. For ZEROS_1 the format is itself the
    // content, written out as "0000".
    Layout(QStringLiteral("T"), {{QStringLiteral("CODIGO_PRODUTO"), QString()},
                                 {QStringLiteral("DESCRICAO_PRODUTO"), QString()},
                                 {QStringLiteral("ZEROS_1"), QStringLiteral("0000")}});
    Envia();
    // Here the comma separates fields, so the one inside the description has to become a dot or
    // the line would gain a column.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral("AS02,ASA. COXA,0000\r\n")});
}

TEST_F(ExpedicaoTest, TipoECabecalhoSemSeparadorNoFimETextoFixoEmCadaLinha)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    Caixa(2, 661, 2, 3);
    Layout(QStringLiteral("E"), {{QStringLiteral("NOTA_SAIDA"), QStringLiteral("999999")},
                                 {QStringLiteral("PESO"), QStringLiteral("9990,00")},
                                 {QStringLiteral("TEXTO_FIXO_1"), QStringLiteral("FIXO")}});
    Envia();
    // The titles are readable names, NOTA_SAIDA becoming "Nota Fiscal", and neither the header nor
    // the rows end in a semicolon. The fixed text is repeated for both boxes.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral(
                            "Nota Fiscal;Peso;Texto Fixo 1\r\n61;12,50;FIXO\r\n61;3,00;FIXO\r\n")});
    EXPECT_EQ(Valor(QStringLiteral("SELECT NOME_ARQUIVO FROM KORDA.NOTIFICACAO_ANEXO")),
              u"EXPEDICAO_NF61.csv");
}

TEST_F(ExpedicaoTest, TipoJColunaNumericaEhNumeroJson)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    Layout(QStringLiteral("J"), {{QStringLiteral("PESO"), QStringLiteral("9990,00")},
                                 {QStringLiteral("CODIGO_PRODUTO"), QString()},
                                 {QStringLiteral("TEXTO_FIXO_1"), QStringLiteral("LOJA 1")}});
    Envia();
    // The weight is a bare 12.5 in spite of its "9990,00" mask, since a JSON number takes a dot
    // and no quotes. Keys follow the layout's order and no line end is added.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral(
                            R"([{"Peso":12.5,"Codigo Produto":"FR01","Texto Fixo 1":"LOJA 1"}])")});
}

TEST_F(ExpedicaoTest, DuasAlturasDoClienteDuasNotificacoesCadaUmaComSeuAnexo)
{
    // A second 'FA' address for the same customer, beside the one from the fixture.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (2, 50, 'FA', 'fiscal@cliente.com.br')"));
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    Layout(QStringLiteral("I"), {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("XXXX")},
                                 {QStringLiteral("PESO"), QStringLiteral("990,0")}});
    Envia();
    EXPECT_EQ(Anexos(), (QStringList{QStringLiteral("FR01|12,5\r\n"), QStringLiteral("FR01|12,5\r\n")}));
    // Counting distinct parents through the join proves that the two attachments hang on two
    // notifications that exist, rather than both on one.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(DISTINCT A.ID_NOTIFICACAO) FROM KORDA.NOTIFICACAO_ANEXO A, "
                                   "KORDA.NOTIFICACAO N WHERE N.ID_NOTIFICACAO = A.ID_NOTIFICACAO")),
              u"2");
}

TEST_F(ExpedicaoTest, SemEnderecoFAOArquivoEhGeradoENadaEnfileirado)
{
    // The customer keeps the flag and the layout but has no address, so the run gets as far as the
    // log line and queues nothing. Document 123 is the invoice number of order 723.
    exec(QStringLiteral("DELETE FROM KORDA_VEN.ENTIDADE_EMAIL"));
    Venda(723, QStringLiteral("A"));
    Caixa(1, 723, 1, 12.5);
    Layout(QStringLiteral("F"), {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("XXXX")}});
    Envia();
    EXPECT_TRUE(Linhas().contains(
        QStringLiteral("Este cliente não possui email parametrizado no cadastro de entidade, "
                       "para o recebimento do documento 123!")))
        << Linhas().join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")), u"0");
    EXPECT_EQ(tela->arquivosExpedicao().FcontrolaExibicaoMSGExpedicao, 1);
}

TEST_F(ExpedicaoTest, LayoutInativoOuDeRecepcaoNaoEnviaEAProximaNotaSegue)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    // The trailing 0 stores the layout as inactive.
    Layout(QStringLiteral("F"), {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("XXXX")}}, 0);
    Envia();
    EXPECT_EQ(Linhas(),
              QStringList{QStringLiteral("Arquivo Expedição não enviado porque o Layout 4 parametrizado nas "
                                         "Preferências do Cliente 50 não está Ativo.")});
    EXPECT_EQ(Cor(*tela, Linhas().first()), QColor(Qt::red));
    // Emptied so that the second run can be compared with a list of exactly one line.
    nucleo().limpaLog();
    // Active again but no longer of the expedition kind, so the same layout is now refused for the
    // other reason.
    exec(QStringLiteral("UPDATE KORDA_VEN.LAYOUT_ARQUIVO_EXP_REC SET ATIVO = 1, EXPEDICAO = 0"));
    Envia();
    EXPECT_EQ(Linhas(),
              QStringList{QStringLiteral("Arquivo Expedição não enviado porque o Layout 4 parametrizado nas "
                                         "Preferências do Cliente 50 não é do tipo Expedição.")});
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")), u"0");
}

TEST_F(ExpedicaoTest, CampoQueNaoEhColunaDosDadosNaoEntraNoComandoEEhApontado)
{
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    Layout(QStringLiteral("P"), {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("XXXX")},
                                 {QStringLiteral("1 FROM DUAL) X --"), QString()},
                                 {QStringLiteral("NOTA_SAIDA"), QStringLiteral("999")}});
    Envia();
    // The unknown field keeps its place as an empty value between the two semicolons, so the
    // invoice number stays the third column.
    EXPECT_EQ(Anexos(), QStringList{QStringLiteral("FR01;;61\r\n")});
    EXPECT_TRUE(
        Linhas().contains(QStringLiteral("O campo 1 FROM DUAL) X -- do Layout 4 não existe nos dados da "
                                         "Expedição e foi enviado vazio.")))
        << Linhas().join(u'\n').toStdString();
}

TEST_F(ExpedicaoTest, SemAutoTextoNadaEnfileiradoEUmaLinhaVermelha)
{
    // The parameter still points to template 30, which no longer exists.
    exec(QStringLiteral("DELETE FROM KORDA.AUTO_TEXTO"));
    Venda(661, QStringLiteral("A"));
    Caixa(1, 661, 1, 12.5);
    Layout(QStringLiteral("F"), {{QStringLiteral("CODIGO_PRODUTO"), QStringLiteral("XXXX")}});
    Envia();
    const QString linha =
        QStringLiteral("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto "
                       "não foi configurado! Por favor, verifique os Parâmetros Comerciais, aba "
                       "Faturamento / Arquivo Expedição!");
    EXPECT_TRUE(Linhas().contains(linha));
    // The closing line must be missing too, as it would report a sending that didn't take place.
    EXPECT_FALSE(Linhas().contains(QStringLiteral("Envio de email com o Layout da Expedição finalizado.")));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")), u"0");
}

} // namespace

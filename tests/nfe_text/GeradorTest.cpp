#include "tests/nfe_text/NfeFixture.h"

#include "module/framework/U_Utilitarios_Hash.h"
#include "module/invoice_entry/U_NFe_Msg.h"

#include <QRegularExpression>
#include <QTableWidget>

using namespace Qt::StringLiterals;

namespace {

// The records of a text, each without its carriage return.
QStringList registrosTerminados(const QString& texto)
{
    QStringList r = texto.split(u'\r');
    EXPECT_TRUE(r.last().isEmpty()) << "the text ends with a carriage return";
    r.removeLast();
    return r;
}

} // namespace

class GeradorTest : public NfeTest {
protected:
    // The one file of the target folder, read as Windows-1252.
    QString arquivoUnico()
    {
        const QStringList nomes = arquivos();
        EXPECT_EQ(nomes.size(), 1) << nomes.join(u' ').toStdString();
        return nomes.isEmpty() ? QString() : QString::fromLatin1(conteudo(nomes.first()));
    }
    QString logEntrada(int sequencial)
    {
        return scalar(
            QString(
                u"SELECT NFE FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1"_s)
                .arg(sequencial));
    }
    QString mensagemSucesso(const QString& nome)
    {
        return u"Arquivo "_s + nome + u" gerado com sucesso!\rSalvo em: "_s + pasta.path();
    }
};

TEST_F(GeradorTest, OneSupplyInvoiceIsWrittenRecordByRecord)
{
    notaEntrada(1, 1001);
    item(1, 1);
    const QString id = scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(1, 'E') FROM DUAL");
    ASSERT_EQ(id.size(), 44) << id.toStdString();
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtInformation).answer(ui::mrOk);
    gera({1}, u"ES"_s);
    const QStringList bloco{
        u"A|4.00|NFe"_s + id + u'|',
        u"B|41|000000001|1102 - COMPRA PARA COMERCIALIZACAO|0|55|1|1001|2014-03-31|2014-04-02|0|4104808|1|1|"_s +
            id.right(1) + u"|2|1|3|KORDA 1.0|"_s,
        u"C|KORDA ALIMENTOS LTDA|KORDA|901234567| | | |"_s,
        u"C02|04252011000110|"_s,
        u"C05|AV. BRASIL|100| |CENTRO|4104808|Cascavel|PR|85800000|1058|BRASIL|4532221000|"_s,
        u"E|Comercio de Pecas Acao Ltda|110042490114| |"_s,
        u"E02|12345678000195|"_s,
        u"E05|RUA DIREITA|SN| |SE|3550308|Sao Paulo|SP|01001000|1058|BRASIL|1934567890|"_s,
        u"H|1| |"_s,
        u"I|M1| |BOMBA DAGUA|00841391| | |1102|UN|2.0000|10.0000|20.00| |UN|2.0000|10.0000| | | |"_s,
        u"M|"_s,
        u"N|"_s,
        u"N02|0|00|3|20.00|18.00|3.60|"_s,
        u"O| | | | |999|"_s,
        u"O07|50|1.00|"_s,
        u"O10|20.00|5.00|"_s,
        u"Q|"_s,
        u"Q02|01|20.00|1.65|0.33|"_s,
        u"R|0.33|"_s,
        u"R02|20.00|1.65|"_s,
        u"S|"_s,
        u"S02|01|20.00|7.60|1.52|"_s,
        u"W|"_s,
        u"W02|20.00|3.60|0.00|0.00|20.00|0.00| |0.00| |1.00| | |0.00|21.00|"_s,
        u"X|0|"_s,
        u"X03| | | | | |"_s,
        u"X05||"_s,
        u"X18| | | |"_s,
        u"X26|2|CAIXA| | |12.000|12.500|"_s,
        u"Z| | |"_s,
    };
    const QString esperado = bloco.join(u'\r') + u'\r';
    const QStringList nomes = arquivos();
    ASSERT_EQ(nomes.size(), 1);
    EXPECT_EQ(conteudo(nomes.first()), TextoAnsi(u"NOTA FISCAL|1|\r"_s + esperado));
    EXPECT_EQ(logEntrada(1), u"NOTA FISCAL|1|\r"_s + esperado);
    EXPECT_EQ(script.texts(), QStringList{mensagemSucesso(nomes.first())});
}

TEST_F(GeradorTest, ThreeSupplyInvoicesMakeOneFileAndThreeLogRows)
{
    for (int n = 1; n <= 3; ++n) {
        notaEntrada(n, 1000 + n);
        item(n, n);
    }
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtInformation).answer(ui::mrOk);
    gera({3, 1, 2}, u"ES"_s);
    const QStringList nomes = arquivos();
    ASSERT_EQ(nomes.size(), 1);
    const QByteArray bytes = conteudo(nomes.first());
    EXPECT_TRUE(bytes.startsWith("NOTA FISCAL|3|\r")) << bytes.left(40).toStdString();
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_TRUE(bytes.endsWith("|\r"));
    QByteArray corpo = "NOTA FISCAL|3|\r";
    for (int n = 1; n <= 3; ++n) {
        const QString log = logEntrada(n);
        EXPECT_TRUE(log.startsWith(u"NOTA FISCAL|1|\r"_s)) << log.left(40).toStdString();
        corpo += TextoAnsi(log.mid(15));
    }
    EXPECT_EQ(bytes, corpo) << "blocks in the order of the invoice numbers";
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"3"_s);
    EXPECT_EQ(scalar("SELECT MIN(USUARIO_CRIACAO) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"DEMO"_s);
    EXPECT_TRUE(QRegularExpression(u"^NFe_1001-1003_DEMO_\\d{14}\\.txt$"_s).match(nomes.first()).hasMatch())
        << nomes.first().toStdString();
    EXPECT_EQ(script.texts(), QStringList{mensagemSucesso(nomes.first())});
    EXPECT_TRUE(script.forms().isEmpty()) << "the messages dialog stays closed";
}

TEST_F(GeradorTest, ARunAgainUpdatesTheLogRow)
{
    notaEntrada(1, 1001);
    item(1, 1);
    exec("INSERT INTO KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NFE, USUARIO_CRIACAO)"
         " VALUES (1, 'velho', 'OUTRO')");
    ui::testing::DialogScript script;
    script.next().answer(ui::mrOk);
    gera({1}, u"ES"_s);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"1"_s);
    EXPECT_TRUE(logEntrada(1).startsWith(u"NOTA FISCAL|1|\rA|"_s));
    EXPECT_EQ(scalar("SELECT USUARIO_CRIACAO FROM KORDA_MAT.ARQUIVO_TEXTO_NFE_ENTRADA"), u"DEMO"_s);
}

struct CasoTributo {
    const char* nome;
    NfeTest::TItem item;
    QStringList esperados; // consecutive records of the item
};

class TributosTest : public GeradorTest, public ::testing::WithParamInterface<CasoTributo> {};

TEST_P(TributosTest, GroupRecordsFollowTheTaxSituations)
{
    notaEntrada(1, 1001);
    item(1, 1, GetParam().item);
    ui::testing::DialogScript script;
    script.next().answer(ui::mrOk);
    gera({1}, u"ES"_s);
    const QString texto = registrosTerminados(logEntrada(1)).join(u'\n');
    EXPECT_TRUE(texto.contains(GetParam().esperados.join(u'\n'))) << texto.toStdString();
}

NfeTest::TItem com(void (*ajuste)(NfeTest::TItem&))
{
    NfeTest::TItem i;
    ajuste(i);
    return i;
}

INSTANTIATE_TEST_SUITE_P(
    Casos, TributosTest,
    ::testing::Values(
        CasoTributo{"Icms41",
                    com([](auto& i) { i.cstIcms = "'041'"; }),
                    {u"N|"_s, u"N06|0|41|"_s, u"O| | | | |999|"_s}},
        CasoTributo{"Icms50", com([](auto& i) { i.cstIcms = "'150'"; }), {u"N06|0|50|"_s}},
        CasoTributo{"IcmsSemCst", com([](auto& i) { i.cstIcms = "NULL"; }), {u"N06|0|40|"_s}},
        CasoTributo{"Icms20",
                    com([](auto& i) {
                        i.cstIcms = "'020'";
                        i.reducao = "10";
                    }),
                    {u"N04|0|20|3|10.00|20.00|18.00|3.60|"_s}},
        CasoTributo{
            "Ipi52", com([](auto& i) { i.cstIpi = "'052'"; }), {u"O| | | | |999|"_s, u"O08|52|"_s, u"Q|"_s}},
        CasoTributo{"IpiSemCst", com([](auto& i) { i.cstIpi = "NULL"; }), {u"O08|52|"_s, u"Q|"_s}},
        CasoTributo{
            "Pis99",
            com([](auto& i) { i.cstPis = "'099'"; }),
            {u"Q|"_s, u"Q05|99|0.33|"_s, u"Q07|20.00|1.65|"_s, u"R|0.33|"_s, u"R02|20.00|1.65|"_s, u"S|"_s}},
        CasoTributo{"Pis07", com([](auto& i) { i.cstPis = "NULL"; }), {u"Q|"_s, u"Q04|07|"_s, u"S|"_s}},
        CasoTributo{"Pis03",
                    com([](auto& i) { i.cstPis = "'003'"; }),
                    {u"Q03|03|2.0000|0.1650|0.33|"_s, u"R|0.33|"_s}},
        CasoTributo{"Cofins99",
                    com([](auto& i) { i.cstCofins = "'099'"; }),
                    {u"S|"_s, u"S05|99|1.52|"_s, u"S07|20.00|7.60|"_s, u"W|"_s}},
        CasoTributo{"Pipe",
                    com([](auto& i) { i.detalhes = "'BOMBA 1|2 \"X\"'"; }),
                    {u"I|M1| |BOMBA 1 2  X |00841391| | |1102|"_s}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(GeradorTest, AccessKeyOfTheStandInHas44DigitsWithItsCheckDigit)
{
    notaEntrada(7, 1001);
    const QString id = scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(7, 'E') FROM DUAL");
    ASSERT_EQ(id.size(), 44);
    EXPECT_TRUE(id.startsWith(u"41140304252011000110550010000010011"_s)) << id.toStdString();
    int soma = 0;
    int peso = 2;
    for (auto i = 42; i >= 0; --i) {
        soma += (id[i].unicode() - u'0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    EXPECT_EQ(id[43].unicode() - u'0', resto < 2 ? 0 : 11 - resto);
    EXPECT_TRUE(scalar("SELECT KORDA_MAT.CHAVE_ACESSO_NFE(99, 'E') FROM DUAL").isEmpty());
}

#include "PosFaturamentoFixture.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_Boletos.h"
#include "module/framework/U_RotinasGlobais_Boleto.h"

#include "platform/ui/testing/DialogScript.h"

namespace {

using Script = ui::testing::DialogScript;

// Bank 237 with its default account 20 and the collection kind 1 ("CO");
// open titles of the outgoing invoices on that bank.
class BoletosTest : public PosFaturamentoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                            "VALUES (1, 'COBRANÇA BANCÁRIA', 'CO')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                            "VALUES (2, 'CARTEIRA', 'CA')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, "
                            "TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (237, 'BRADESCO', 20, 'B', 0)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO) "
            "VALUES (20, '22045', '7')"));
        boletos = &tela->boletosFaturamento();
    }
    void Titulo(int sequencial, int notaSaida, const QString& extras = {})
    {
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                            "VALOR, CODIGO_CLIENTE, CODIGO_EMPRESA, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                            "DATA_VENCIMENTO) VALUES (%1, '%1', 100, 77, 1, 1, 237, SYSDATE + 30)")
                 .arg(sequencial));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %2)")
                 .arg(sequencial)
                 .arg(notaSaida));
        if (!extras.isEmpty())
            exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET %1 WHERE SEQUENCIAL_TITULO_RECEBER = %2")
                     .arg(extras)
                     .arg(sequencial));
    }
    void Remessa(const QString& tipo, const QString& idPlugBoleto = {})
    {
        exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = %1, ID_CONTA_PLUGBOLETO = %2")
                 .arg(tipo.isEmpty() ? QStringLiteral("NULL") : u'\'' + tipo + u'\'',
                      idPlugBoleto.isEmpty() ? QStringLiteral("NULL") : u'\'' + idPlugBoleto + u'\''));
    }
    QString NossoNumero(int titulo)
    {
        return Valor(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORDA_FIN.TITULO_RECEBER "
                                    "WHERE SEQUENCIAL_TITULO_RECEBER = %1")
                         .arg(titulo));
    }

    TBoletosFaturamento* boletos = nullptr;
};

TEST_F(BoletosTest, TipoDeRemessaPelaContaDoPrimeiroTitulo)
{
    nucleo().mostraSomente(TAbaEdoc::Romaneio);
    Venda(701, QStringLiteral("A"), 9001);
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9001)"));
    InsereClausulaIn(14, rtl::Variant(9001));
    nucleo().abreRomaneio();
    Titulo(801, 701);
    struct Caso {
        const char* tipo;
        const char* plugBoleto;
        const char* esperado;
    };
    for (const Caso& c :
         {Caso{"", "", "SM"}, Caso{"CN", "", "CN"}, Caso{"PM", "", "PM"}, Caso{"SM", "CT-9", "PG"}}) {
        Remessa(QString::fromLatin1(c.tipo), QString::fromLatin1(c.plugBoleto));
        EXPECT_EQ(boletos->tipoRemessaBoleto(), QString::fromLatin1(c.esperado)) << c.tipo;
    }
}

TEST_F(BoletosTest, AbaDeRomaneiosTomaTodosOsRomaneiosEAsOrdensNaoSeRepetem)
{
    nucleo().mostraSomente(TAbaEdoc::Romaneio);
    Venda(701, QStringLiteral("A"), 9001);
    Venda(702, QStringLiteral("A"), 9002);
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9001)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9002)"));
    InsereClausulaIn(14, rtl::Variant(9001));
    InsereClausulaIn(14, rtl::Variant(9002));
    nucleo().abreRomaneio();
    // Only the first is ticked; both load lists are taken.
    db::Query& lista = nucleo().Q_Romaneio();
    lista.Last();
    lista.Edit();
    lista.FieldByName(QStringLiteral("SEL")).SetAsInteger(0);
    lista.Post();
    Titulo(801, 701);
    Titulo(802, 702);
    boletos->abrirNotasBoleto();
    EXPECT_EQ(Chaves(13), (QStringList{QStringLiteral("9001"), QStringLiteral("9002")}));
    boletos->abrirParametrosBoleto();
    EXPECT_EQ(Chaves(9), (QStringList{QStringLiteral("701"), QStringLiteral("702")}));
    EXPECT_EQ(boletos->Q_ParametrosPlugBoleto().RecordCount(), 2);
    boletos->abrirParametrosBoleto();
    EXPECT_EQ(boletos->Q_ParametrosPlugBoleto().SQL.Text().count(QStringLiteral("ORDER BY")), 1);
    EXPECT_EQ(boletos->FSQLPlugBoleto().count(QStringLiteral("ORDER BY")), 0);
}

TEST_F(BoletosTest, SomenteAutorizadasVaoParaAChave7EAChave9ComecaVazia)
{
    Venda(701, QStringLiteral("A"));
    Venda(702, QStringLiteral("G"));        // rejected
    Venda(703, QStringLiteral("A"), 0, 2);  // a bill, not a boleto
    InsereClausulaIn(9, rtl::Variant(555)); // an earlier run's
    Titulo(801, 701);
    NaAbaNFe(701);
    Remessa(QStringLiteral("CN")); // stops before the boleto form: the key lists stay
    boletos->gerarBoletosFaturamento(Selecao(), 0);
    EXPECT_EQ(Chaves(7), (QStringList{QStringLiteral("701"), QStringLiteral("703")}));
    EXPECT_EQ(Chaves(9), QStringList{QStringLiteral("701")});
    EXPECT_TRUE(Linhas().isEmpty());
}

TEST_F(BoletosTest, DevolucaoSoComOInterruptorDaEmpresa)
{
    Venda(701, QStringLiteral("A"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET ORIGEM = 'DE'"));
    Titulo(801, 701);
    NaAbaNFe(701);
    Remessa(QStringLiteral("CN"));
    boletos->gerarBoletosFaturamento(Selecao(), 0);
    EXPECT_TRUE(Chaves(7).isEmpty());
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, DEVOLUCAO_ENTRADA_BOLETO) "
                       "VALUES (1, 1)"));
    boletos->gerarBoletosFaturamento(Selecao(), 0);
    EXPECT_EQ(Chaves(7), QStringList{QStringLiteral("701")});
}

TEST_F(BoletosTest, ContaNaoHomologadaAvisaENaoGera)
{
    Venda(701, QStringLiteral("A"));
    Titulo(801, 701);
    NaAbaNFe(701);
    Remessa(QStringLiteral("SM"));
    Script script;
    script.expect(MensagemBoletoNaoHomologado(QStringLiteral("22045-7"), 1));
    boletos->processarBoletosFaturamento(Selecao());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), QStringList{QString()});
    EXPECT_TRUE(Chaves(7).isEmpty());
    EXPECT_TRUE(Chaves(9).isEmpty());
    // With a Supplier Pay code the group passes without the homologation.
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = 'SP-1'"));
    InsereClausulaIn(7, rtl::Variant(701));
    EXPECT_TRUE(boletos->validarContasBoleto());
}

TEST_F(BoletosTest, SemTitulosAsContasPassam)
{
    Venda(701, QStringLiteral("A"));
    InsereClausulaIn(7, rtl::Variant(701));
    EXPECT_TRUE(boletos->validarContasBoleto());
}

TEST_F(BoletosTest, VendasEmCarteiraNaoAbremOFormularioDeBoletos)
{
    Venda(701, QStringLiteral("A"), 0, 2);
    Titulo(801, 701);
    NaAbaNFe(701);
    Remessa(QStringLiteral("SM"));
    Script script; // no warning, no form
    boletos->processarBoletosFaturamento(Selecao());
    EXPECT_TRUE(Linhas().isEmpty());
}

TEST_F(BoletosTest, RemessaCNNadaFaz)
{
    Venda(701, QStringLiteral("A"));
    Titulo(801, 701);
    NaAbaNFe(701);
    Remessa(QStringLiteral("CN"));
    Script script;
    boletos->processarBoletosFaturamento(Selecao());
    EXPECT_TRUE(Linhas().isEmpty());
    EXPECT_TRUE(NossoNumero(801).isEmpty());
}

TEST_F(BoletosTest, RemessaPGNumeraCadaTituloEEnviaOLoteAoServico)
{
    nucleo().mostraSomente(TAbaEdoc::Romaneio);
    Venda(701, QStringLiteral("A"), 9001);
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9001)"));
    InsereClausulaIn(14, rtl::Variant(9001));
    nucleo().abreRomaneio();
    Titulo(801, 701, QStringLiteral("NUMERO_TITULO_BANCO = '00000000077'"));
    Titulo(802, 701);
    Titulo(803, 701, QStringLiteral("CODIGO_BANCO = NULL")); // no bank: no number
    Remessa(QStringLiteral("SM"), QStringLiteral("CT-9"));
    Script script;
    try {
        boletos->processarBoletosFaturamento(Selecao());
    } catch (const std::exception&) {
        // The service is not configured here: the batch's own error reaches the caller.
    }
    EXPECT_EQ(NossoNumero(801), u"00000000077");
    EXPECT_FALSE(NossoNumero(802).isEmpty());
    EXPECT_TRUE(NossoNumero(803).isEmpty());
    const QStringList linhas = Linhas();
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_TRUE(linhas[0].startsWith(u"Não foi possível gerar o nosso número do título 803: "))
        << linhas[0].toStdString();
    EXPECT_EQ(Cor(*tela, linhas[0]), QColor(Qt::red));
    EXPECT_EQ(linhas[1], u"Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...");
}

} // namespace

// The boleto run's route through the CobreBemX collection component: the
// image folder, the account and document it sets up, the layouts, the
// boleto number checks, and every title of such an account printed.
#include "tests/collection_extras/ExtrasFixture.h"

#include "module/framework/U_RotinasGlobais_Texto.h"

#include "platform/boleto/Automation.h"
#include "platform/boleto/CobreBemX.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QSettings>

namespace {

// Members are looked up by name at run time, so a misspelt one shows up when the test runs, not
// when it compiles. The name goes through fromLatin1, and a blank member comes back as a text
// equal to QString().
QString texto(const boleto::AutomationObject& o, const char* membro)
{
    return o.get(QString::fromLatin1(membro)).toString();
}

// Every test here starts with the accounts switched to the component and an image folder stored
// without its closing separator. A test that needs other data overwrites it with its own UPDATE
// before starting the run.
class CobreBemXTest : public ExtrasTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because it prepares the database the two updates write to.
        // It also creates the form, so these values reach the run although they are stored after
        // the form exists.
        ExtrasTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1"));
        exec(QStringLiteral("UPDATE KORDA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = '/img'"));
    }
    // The run ends with the error message and a silent abort.
    void recusa(const QString& mensagem)
    {
        // The script has to exist before the run starts, so that the expected error box is already
        // known when it appears.
        ui::testing::DialogScript script;
        script.expect(mensagem).ofType(ui::mtError).withButtons(ui::mbOK);
        // Only the abort counts as the right ending: a normal return or another exception type
        // fails here.
        EXPECT_THROW(form->GerenciarGeracaoBoleto(opEnviar, true, false), rtl::AbortException);
        // The exception alone would also come from an abort that showed nothing. No expectation
        // left pending proves that the message really appeared.
        EXPECT_EQ(script.pending(), 0u);
    }
    // The reference points into the account object held by the form, so it must be fetched again
    // after another run or after the form is replaced.
    const boleto::AutomationObject& impresso()
    {
        return objetoConta()
            .object(QStringLiteral("PadroesBoleto"))
            .object(QStringLiteral("PadroesBoletoImpresso"));
    }
};

TEST_F(CobreBemXTest, SemPastaDeImagensNadaImprime)
{
    // A null folder and an empty one must be refused alike. Both passes use the same database, so
    // the second also shows that the first left nothing behind.
    for (const char* pasta : {"NULL", "''"}) {
        SCOPED_TRACE(pasta);
        exec(QStringLiteral("UPDATE KORDA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = %1")
                 .arg(QString::fromLatin1(pasta)));
        recusa(QStringLiteral("É necessário informar o caminho das imagens nos Parâmetros Financeiro! "));
        EXPECT_TRUE(shell.printed().isEmpty());
        // The title's unit is not committed: a retry numbers it as the first run.
        EXPECT_EQ(numeroDoTitulo(501), QString());
        EXPECT_EQ(boletos(), 0);
    }
}

TEST_F(CobreBemXTest, CadaTituloImpressoSemGravarNemEnviar)
{
    // Nothing is expected of this script; it is there so that its list of texts can show
    // afterwards that no dialog came up.
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_TRUE(script.texts().isEmpty());
    // Both titles reach the printer, one document each; the run went on.
    ASSERT_EQ(shell.printed().size(), 2);
    for (const QByteArray& pdf : shell.printedContents())
        EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The numbers follow the order of the titles: 501 takes 1 and 502 takes 2. They are stored on
    // the title itself, while the boleto table counted below stays empty.
    EXPECT_EQ(numeroDoTitulo(501), QStringLiteral("1"));
    EXPECT_EQ(numeroDoTitulo(502), QStringLiteral("2"));
    EXPECT_EQ(boletos(), 0);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA.NOTIFICACAO")), 0);
    EXPECT_TRUE(executados.isEmpty()) << "no merge";

    // The last title's account object.
    boleto::CollectionAccount& c = objetoConta();
    // The branch and its check digit travel as one text joined by a hyphen, and the account number
    // below has the same form.
    EXPECT_EQ(texto(c, "CodigoAgencia"), QStringLiteral("3391-5"));
    EXPECT_EQ(texto(c, "NumeroContaCorrente"), QStringLiteral("22045-7"));
    // The expected code is built by the database's own formatting function for bank 237 and
    // account 22045, followed by 7, the digit seen in 22045-7. The test therefore follows that
    // function instead of repeating its format.
    EXPECT_EQ(texto(c, "CodigoCedente"),
              valor(QStringLiteral(
                        "SELECT KORDA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(237, '22045') || '7' FROM DUAL"))
                  .toString());
    // The three values are joined in the order start, end, next, so one comparison covers them
    // all.
    EXPECT_EQ(texto(c, "InicioNossoNumero") + texto(c, "FimNossoNumero") + texto(c, "ProximoNossoNumero"),
              QStringLiteral("142"));
    // The stored folder is /img. The run adds the separator before using it, which gives /img/
    // here and /img/BannerCBX.gif for the logo; without it the folder and file names would run
    // together.
    EXPECT_EQ(texto(impresso(), "CaminhoImagensCodigoBarras"), QStringLiteral("/img/"));
    EXPECT_EQ(texto(impresso(), "ArquivoLogotipo"), QStringLiteral("/img/BannerCBX.gif"));
    // The run leaves the logo's full path in this field of the form, the same value the component
    // received.
    EXPECT_EQ(form->CaminhoExe.toString(), QStringLiteral("/img/BannerCBX.gif"));
    EXPECT_EQ(impresso().get(QStringLiteral("MargemSuperior")).toInt(), 3);
    EXPECT_EQ(texto(impresso(), "LayoutBoleto"), QStringLiteral("CarnetReciboTopo"));

    // The e-mail defaults: loopback server, port 25, no user or password;
    // the document's own switches are off, so nothing is sent.
    const boleto::AutomationObject& email =
        c.object(QStringLiteral("PadroesBoleto")).object(QStringLiteral("PadroesBoletoEmail"));
    const boleto::AutomationObject& smtp = email.object(QStringLiteral("SMTP"));
    EXPECT_EQ(texto(smtp, "Servidor"), QStringLiteral("localhost"));
    EXPECT_EQ(smtp.get(QStringLiteral("Porta")).toInt(), 25);
    // Joined texts are empty only when both parts are, so this one comparison shows that neither a
    // user nor a password is set.
    EXPECT_EQ(texto(smtp, "Usuario") + texto(smtp, "Senha"), QString());
    const boleto::AutomationObject& padroesEmail = email.object(QStringLiteral("PadroesEmail"));
    EXPECT_EQ(texto(padroesEmail, "Assunto"), QStringLiteral("Boleto de Cobrança"));
    EXPECT_EQ(texto(padroesEmail.object(QStringLiteral("EmailFrom")), "Nome"),
              QStringLiteral("FRIGORIFICO KORDA S/A"));

    // Two titles were printed, yet the account holds one document: the first title's document is
    // not carried into the account of the second.
    ASSERT_EQ(c.documents().size(), 1u);
    const boleto::CollectionDocument& d = *c.documents().front();
    // The document number is the invoice and the title, 123/502, passed through the file name
    // clean-up. The next check is needed as well, because this one would still pass if the
    // clean-up left the slash in place.
    EXPECT_EQ(texto(d, "NumeroDocumento"), NomeArquivoValido(QStringLiteral("123/502")));
    EXPECT_FALSE(texto(d, "NumeroDocumento").contains(u'/'));
    EXPECT_EQ(texto(d, "NomeSacado"), QStringLiteral("FRIGORIFICO BOM BOI LTDA"));
    // The payer's 14-digit number goes to the company member, and the member for a person's number
    // must stay blank.
    EXPECT_EQ(texto(d, "CNPJSacado"), QStringLiteral("12345678000195"));
    EXPECT_EQ(texto(d, "CPFSacado"), QString());
    EXPECT_EQ(texto(d, "DataVencimento"), QStringLiteral("01/04/2026"));
    EXPECT_EQ(d.get(QStringLiteral("ValorDocumento")).toDouble(), 250.0);
    EXPECT_EQ(texto(d, "NossoNumero"), QStringLiteral("2"));
    EXPECT_TRUE(d.get(QStringLiteral("CalculaDacNossoNumero")).toBool()) << "1 digit, below the mask's 11";
    const boleto::AutomationObject& controle = d.object(QStringLiteral("ControleProcessamentoDocumento"));
    // Each switch counts as 0 or 1, so a sum of 0 means that printing, e-mail and remittance are
    // all off on the document itself.
    EXPECT_EQ(controle.get(QStringLiteral("Imprime")).toInt() +
                  controle.get(QStringLiteral("EnviaEmail")).toInt() +
                  controle.get(QStringLiteral("GravaRemessa")).toInt(),
              0);
    // The payer is entered as a recipient by name even when there is no address to send to.
    ASSERT_EQ(d.emailAddresses().size(), 1u);
    EXPECT_EQ(texto(*d.emailAddresses().front(), "Nome"), QStringLiteral("FRIGORIFICO BOM BOI LTDA"));
    EXPECT_EQ(texto(*d.emailAddresses().front(), "Endereco"), QString());

    // The printed boleto carries the payer and the number with its digit.
    const QString pdf = textoPdf(shell.printed().last());
    EXPECT_TRUE(pdf.contains(QStringLiteral("FRIGORIFICO BOM BOI LTDA"))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Recibo do Pagador"))) << pdf.toStdString();
}

// A folder that already ends in a separator must not get a second one. A branch digit made only of
// spaces counts as missing and takes the hyphen with it, giving 3391 where the other test sees
// 3391-5.
TEST_F(CobreBemXTest, PastaComSeparadorEAgenciaSemDigito)
{
    soUmTitulo();
    exec(QStringLiteral("UPDATE KORDA_FIN.PARAMETROS SET CAMINHO_IMAGENS_COBREBEMX = '/img/'"));
    exec(QStringLiteral("UPDATE KORDA_FIN.AGENCIA SET DIGITO_AGENCIA = '  '"));
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(texto(impresso(), "CaminhoImagensCodigoBarras"), QStringLiteral("/img/"));
    EXPECT_EQ(texto(impresso(), "ArquivoLogotipo"), QStringLiteral("/img/BannerCBX.gif"));
    EXPECT_EQ(texto(objetoConta(), "CodigoAgencia"), QStringLiteral("3391"));
}

TEST_F(CobreBemXTest, BancoComModeloHtmlImprimeReciboPersonalizado)
{
    soUmTitulo();
    const QString html = QStringLiteral("<p>Recibo <b>Korda</b> da conta 22045</p>");
    // The template is pasted into the SQL text between single quotes, so it must not contain a
    // single quote itself.
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET HTML_BOLETO_COBREBEMX = '%1'").arg(html));
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    EXPECT_EQ(texto(impresso(), "LayoutBoleto"), QStringLiteral("PadraoReciboPersonalizado"));
    // The component receives the template unchanged, tags included. The PDF checks below show the
    // other side: the tags are interpreted when printing, and only the words reach the page.
    EXPECT_EQ(texto(impresso(), "HTMLReciboPersonalizado"), html);
    ASSERT_EQ(shell.printed().size(), 1);
    const QString pdf = textoPdf(shell.printed().first());
    EXPECT_TRUE(pdf.contains(QStringLiteral("Recibo Korda da conta 22045"))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("<b>")));
}

// The title already has a stored number, so it is not blank, but it is made of zeros only. The run
// must refuse it, quote it in the message and print nothing.
TEST_F(CobreBemXTest, NumeroDeZerosRecusado)
{
    soUmTitulo();
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '000' WHERE "
                        "SEQUENCIAL_TITULO_RECEBER = 501"));
    recusa(QStringLiteral("Nosso Número em branco ou Inválido (000)"));
    EXPECT_TRUE(shell.printed().isEmpty());
}

TEST_F(CobreBemXTest, Banco104PerdeOPrimeiroCaractere)
{
    soUmTitulo();
    // The title can only be moved to bank 104 with a row for that bank, and the row points to
    // account 20 for its collection data.
    exec(QStringLiteral("INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE, "
                        "TIPO_NUMERACAO_BOLETO, NUMERO_BOLETO) VALUES (104, 'CAIXA', 20, 'C', 0)"));
    exec(QStringLiteral(
        "UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 104, NUMERO_TITULO_BANCO = '9123'"));
    // The fixture's licence is for bank 237, so it is changed to 104 before the run. Settings
    // objects of one process see each other's changes at once when they share organisation and
    // application names, so no reload is needed.
    QSettings(QStringLiteral("Korda"), QStringLiteral("CobreBemX"))
        .setValue(QStringLiteral("Licenca/Banco"), 104);
    ui::testing::DialogScript script;
    EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
    ASSERT_EQ(objetoConta().documents().size(), 1u);
    // Stored 9123 becomes 123 on the document: one character is dropped from the front for this
    // bank.
    EXPECT_EQ(texto(*objetoConta().documents().front(), "NossoNumero"), QStringLiteral("123"));
    EXPECT_EQ(numeroDoTitulo(501), QStringLiteral("9123")) << "the stored number is the database's";
    EXPECT_EQ(shell.printed().size(), 1);
}

// Interest and fine by the configured methods, the abatement only when the
// sales parameters put it on the boleto and the text does not say it, and
// the account's text with its placeholders as the cashier's instructions.
TEST_F(CobreBemXTest, JurosMultaAbatimentoEInstrucoes)
{
    soUmTitulo();
    exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (CALCULO_FATURAMENTO, CALCULO_MORA, CALCULO_MULTA) "
                        "VALUES (NULL, 'METODO_C', 'METODO_A')"));
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, DESCONTO_ABATIMENTO_BOLETO) VALUES (1, 1)"));
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET MORA_DIARIA = 1.5"));
    exec(QStringLiteral("UPDATE KORDA_FIN.ESPECIE_COBRANCA SET MULTA = 2"));
    // The methods are read when the form is created.
    form = std::make_unique<TF_eDocImpressaoBoleto>();
    exec(QStringLiteral("INSERT INTO KORDA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO, CAMPO_MODIFICACAO, "
                        "TIPO_COMPLEMENTO, TIPO_MODIFICACAO) VALUES (1, 'A', 'N', 'A')"));
    // The abatement is stored as text with a decimal point, 12.50, and must arrive in the document
    // as the number 12.5.
    exec(
        QStringLiteral("INSERT INTO KORDA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, "
                       "COMPLEMENTO) VALUES (501, 1, '12.50')"));
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET OBSERVACAO_BOLETO = 'Referente a NF <numero nota>.'"));

    // Each call makes a full run and returns the document from the form's current account object.
    // The explicit return type keeps it a reference instead of a copy, so it must not be used
    // after the next run or once the form is replaced; the blocks below limit its life for that
    // reason.
    const auto documento = [&]() -> const boleto::CollectionDocument& {
        ui::testing::DialogScript script;
        EXPECT_TRUE(form->GerenciarGeracaoBoleto(opEnviar, true, false));
        EXPECT_TRUE(script.texts().isEmpty());
        return *objetoConta().documents().front();
    };
    {
        const boleto::CollectionDocument& d = documento();
        // Interest and fine each have a percentage member and a value member, and only one of the
        // pair is filled. METODO_C puts the interest of 1.5 in the percentage, and METODO_A does
        // the same with the fine of 2.
        EXPECT_EQ(d.get(QStringLiteral("PercentualJurosDiaAtraso")).toDouble(), 1.5);
        EXPECT_EQ(d.get(QStringLiteral("ValorJurosDiaAtraso")).toDouble(), 0.0);
        EXPECT_EQ(d.get(QStringLiteral("PercentualMultaAtraso")).toDouble(), 2.0);
        EXPECT_EQ(d.get(QStringLiteral("ValorMultaAtraso")).toDouble(), 0.0);
        EXPECT_EQ(d.get(QStringLiteral("ValorDesconto")).toDouble(), 12.5);
        EXPECT_EQ(texto(d.object(QStringLiteral("PadroesBoleto")), "InstrucoesCaixa"),
                  QStringLiteral("Referente a NF 123."));
        // The account's text goes to the cashier's instructions alone.
        EXPECT_EQ(texto(d.object(QStringLiteral("PadroesBoleto")), "Demonstrativo"), QString());
    }
    exec(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET CALCULO_MORA = 'METODO_B', CALCULO_MULTA = NULL"));
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET OBSERVACAO_BOLETO = 'Abater <valor abatimento>.'"));
    // A new form is needed for the changed methods to take effect. It replaces the old one
    // together with the account object read in the block above.
    form = std::make_unique<TF_eDocImpressaoBoleto>();
    {
        const boleto::CollectionDocument& d = documento();
        EXPECT_EQ(d.get(QStringLiteral("PercentualJurosDiaAtraso")).toDouble(), 0.0);
        // The stored amounts are the same as before, but METODO_B for interest and no method at
        // all for the fine move 1.5 and 2 to the value members.
        EXPECT_EQ(d.get(QStringLiteral("ValorJurosDiaAtraso")).toDouble(), 1.5);
        EXPECT_EQ(d.get(QStringLiteral("PercentualMultaAtraso")).toDouble(), 0.0);
        EXPECT_EQ(d.get(QStringLiteral("ValorMultaAtraso")).toDouble(), 2.0);
        EXPECT_EQ(d.get(QStringLiteral("ValorDesconto")).toDouble(), 0.0) << "the text says the abatement";
    }
    // The list of printed files grows across runs: one title printed twice gives two files.
    EXPECT_EQ(shell.printed().size(), 2);
}

// Without the component installed the automation error reaches the caller.
TEST(CobreBemXComponenteTest, ClasseNaoRegistradaEMembroDesconhecido)
{
    // A try block is used because the exact message is checked, which an expected-throw macro
    // would not show.
    try {
        boleto::createAutomationObject(QStringLiteral("CobreBemX.Inexistente"));
        FAIL() << "created";
    } catch (const boleto::AutomationError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Classe não registrada: \"CobreBemX.Inexistente\"."));
    }
    // This test has no fixture to prepare it, so it registers the component itself before creating
    // an account.
    boleto::registerCollectionComponent();
    auto conta = boleto::createAutomationObject(QStringLiteral("cobrebemx.contacorrente"));
    conta->set(QStringLiteral("codigoagencia"), QStringLiteral("1"));
    EXPECT_EQ(conta->get(QStringLiteral("CodigoAgencia")).toString(), QStringLiteral("1"))
        << "names ignore case";
    EXPECT_THROW(conta->set(QStringLiteral("CodigoAgenciaX"), 1), boleto::AutomationError);
    EXPECT_THROW(conta->set(QStringLiteral("MascaraNossoNumero"), 3), boleto::AutomationError);
    // The same member was set and read above, but it is not a method, so calling it is an error.
    EXPECT_THROW(conta->call(QStringLiteral("CodigoAgencia")), boleto::AutomationError);
}

} // namespace

// The warning that an account's range of boleto numbers is used up or
// close to its end.
#include "tests/collection/GeracaoFixture.h"

#include "module/collection/U_MensagemNossoNumero.h"
#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"

#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QLabel>
#include <QPushButton>

namespace {

// Checks when the range warning appears and what it says. A table row writes a last used number
// and a range end to the database, calls VerificaFaixaNossoNumero and lets a scripted dialog
// capture the text; a row without text expects no dialog. The later tests cover an account of
// another bank, a database error and a full run that reaches the end of the range. The warnings
// show the next number as the current one, which is the last used plus one.
struct CasoFaixa {
    const char* nome;
    const char* tipo; // TIPO_NUMERACAO_BOLETO of the bank
    int ultimo;       // the last number used
    const char* fim;  // NOSSO_NUMERO_FIM ("NULL" for none)
    // Warning distance: with 90 used, an end of 100 and 10 here, the range counts as nearly used
    // up.
    int resta;
    // 1 lets the nearly-used-up warning show, 0 silences it; the used-up warning shows with either
    // value.
    int flag;
    const char* mensagem; // empty: no warning
};

const CasoFaixa kCasosFaixa[] = {
    {"AcabouNoLimite", "B", 100, "100", 0, 0,
     "A faixa de nosso-número acabou!\rNosso-Número: \r Atual  -> 101\r Limite -> 100\r\rEntre em contato "
     "com "
     "o Banco BRADESCO, para obter uma nova faixa."},
    // The next number is the range's last: the range is used up, though 100 can still be issued.
    {"UltimoDaFaixaJaAcabou", "B", 99, "100", 0, 1,
     "A faixa de nosso-número acabou!\rNosso-Número: \r Atual  -> 100\r Limite -> 100\r\rEntre em contato "
     "com o Banco BRADESCO, para obter uma nova faixa."},
    {"AcabandoComAviso", "B", 90, "100", 10, 1,
     "A faixa de nosso-número atual está acabando!!\rNosso-Número: \r Atual  -> 91\r Limite -> 100\r\rEntre "
     "em contato com o Banco BRADESCO, para obter uma nova faixa."},
    {"AcabandoSemAviso", "B", 90, "100", 10, 0, ""},
    {"ContaNomeadaNoTipoC", "C", 100, "100", 0, 0,
     "A faixa de nosso-número da conta corrente 22045-7(COBRANCA BRADESCO) acabou!\rNosso-Número: \r Atual  "
     "-> 101\r Limite -> 100\r\rEntre em contato com o Banco BRADESCO, para obter uma nova faixa."},
    {"ContaAcabandoNoTipoC", "C", 95, "100", 5, 1,
     "A faixa de nosso-número atual da conta corrente 22045-7(COBRANCA BRADESCO) está "
     "acabando!!\rNosso-Número: "
     "\r Atual  -> 96\r Limite -> 100\r\rEntre em contato com o Banco BRADESCO, para obter uma nova faixa."},
    {"TipoVazioContaNoBanco", " ", 100, "100", 0, 0,
     "A faixa de nosso-número acabou!\rNosso-Número: \r Atual  -> 101\r Limite -> 100\r\rEntre em contato "
     "com "
     "o Banco BRADESCO, para obter uma nova faixa."},
    {"SemFimDaFaixa", "B", 100000, "NULL", 10, 1, ""},
};

} // namespace

class FaixaNossoNumeroTest : public GeracaoTest, public ::testing::WithParamInterface<CasoFaixa> {};

TEST_P(FaixaNossoNumeroTest, Mensagem)
{
    const CasoFaixa& c = GetParam();
    // The count sits in the bank row for "B" (and empty), in the account for "C".
    const bool naConta = QString::fromLatin1(c.tipo) == u"C";
    // The counter that must not be read gets 7. Taking it by mistake would give 8 as the next
    // number, far from 100, and the expected warning would be missing.
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = '%1', NUMERO_BOLETO = %2")
             .arg(QString::fromLatin1(c.tipo))
             .arg(naConta ? 7 : c.ultimo));
    // The range end goes in without quotes, so the text NULL becomes a real SQL null.
    exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = %1, NOSSO_NUMERO_INI = 1, "
                        "NOSSO_NUMERO_FIM = %2, QUANTIDADE_RESTA_MSG = %3, FLAG_MENSAGEM = %4")
             .arg(naConta ? c.ultimo : 7)
             .arg(QString::fromLatin1(c.fim))
             .arg(c.resta)
             .arg(c.flag));
    ui::testing::DialogScript script;
    QString mostrada;
    if (*c.mensagem)
        script.expectForm<TF_MensagemNossoNumero>([&mostrada](TF_MensagemNossoNumero& f) {
            // The global points at the dialog while it is on screen; the last check of the test
            // wants it null again.
            EXPECT_EQ(F_MensagemNossoNumero, &f);
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Limite da Faixa de Nosso Número atingido ..."));
            mostrada = f.lblMensagem->text();
            f.B_Ok->click();
            return ui::mrNone;
        });
    VerificaFaixaNossoNumero(237, 20);
    // With no dialog the captured text stays a null string, which Qt treats as equal to the empty
    // expected one.
    EXPECT_EQ(mostrada, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(script.forms().size(), *c.mensagem ? 1u : 0u);
    EXPECT_EQ(F_MensagemNossoNumero, nullptr) << "released after showing";
}

// Google Test needs names that are unique and made of letters, digits or underscores, so nome must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Casos, FaixaNossoNumeroTest, ::testing::ValuesIn(kCasosFaixa),
                         [](const ::testing::TestParamInfo<CasoFaixa>& i) {
                             return std::string(i.param.nome);
                         });

class FaixaNossoNumeroErroTest : public GeracaoTest {};

TEST_F(FaixaNossoNumeroErroTest, ContaDeOutroBancoOuErroDoBancoNadaMostram)
{
    // The account is already at its end, so a silent call cannot be put down to a range with
    // numbers left.
    exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 100, NOSSO_NUMERO_FIM = 100"));
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET TIPO_NUMERACAO_BOLETO = 'C'"));
    ui::testing::DialogScript script;
    VerificaFaixaNossoNumero(341, 20); // the account is no account of bank 341
    EXPECT_TRUE(script.forms().isEmpty());
    // Bank 237 does match the account and would warn; with this table gone the lookup fails, and
    // the failure must stay inside the call.
    exec(QStringLiteral("DROP TABLE KORDA_FIN.AGENCIA"));
    EXPECT_NO_THROW(VerificaFaixaNossoNumero(237, 20));
    EXPECT_TRUE(script.forms().isEmpty());
}

// The run warns after numbering, and goes on.
TEST_F(FaixaNossoNumeroErroTest, RunAvisaEContinua)
{
    // 501 takes 99 and leaves 100 as next, equal to the end; 502 takes 100 and leaves 101. Both
    // give the used-up text.
    exec(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = 98, NOSSO_NUMERO_FIM = 100"));
    ui::testing::DialogScript script;
    QStringList mostradas;
    for (int i = 0; i < 2; ++i)
        script.expectForm<TF_MensagemNossoNumero>([&mostradas](TF_MensagemNossoNumero& f) {
            mostradas << f.lblMensagem->text().section(u'\r', 0, 0);
            return ui::mrOk;
        });
    TF_eDocImpressaoBoleto form;
    EXPECT_TRUE(form.GerenciarGeracaoBoleto(opEnviar, false, false));
    const QString acabou =
        QStringLiteral("A faixa de nosso-número da conta corrente 22045-7(COBRANCA BRADESCO) acabou!");
    EXPECT_EQ(mostradas, (QStringList{acabou, acabou}))
        << "after 99 of 100 the next is the range's last, after 100 of 100 there is none";
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORDA_FIN.TITULO_RECEBER "
                                    "ORDER BY SEQUENCIAL_TITULO_RECEBER")),
              (QStringList{QStringLiteral("99"), QStringLiteral("100")}));
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIN.TITULO_RECEBER_BOLETO")), 2);
}

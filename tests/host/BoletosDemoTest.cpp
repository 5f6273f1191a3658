// The boletos of company 1's NF-e as the tour walks them from the host's
// "Gerenciador e-Doc" menu: NF-e 5511 sent and its Itaú boletos generated,
// stored, mailed and merged.

#include "tests/host/HostDemo.h"

#include "module/collection/U_MensagemNossoNumero.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>

using namespace Qt::StringLiterals;
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

class BoletosDemoTest : public HostDemoTest {
protected:
    void SetUp() override
    {
        HostDemoTest::SetUp();
        m_executa = DefineExecutaArquivo(
            [this](const QString& verbo, const QString& arquivo) { abertos << verbo + u' ' + arquivo; });
    }
    void TearDown() override
    {
        DefineExecutaArquivo(m_executa);
        HostDemoTest::TearDown();
    }
    QStringList abertos;

private:
    TExecutaArquivo m_executa;
};

// "Envia" authorises the NF-e and generates its two boletos (each near the end
// of Itaú's range and stored with the homologation's fingerprint), then
// prints the merged PDF; "Documentos" shows the stored boletos again,
// numbering nothing.
TEST_F(BoletosDemoTest, EnvioDaNFe5511GeraOsBoletosDoItauEDocumentosOsMostra)
{
    Script script;
    QStringList faixa, linhasLog;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        for (int i = 0; i < 2; ++i) {
            script.expectForm<TF_MensagemNossoNumero>([&](TF_MensagemNossoNumero& f) {
                faixa << f.lblMensagem->text().section(u'\r', 0, 0);
                return ui::mrOk;
            });
            script.expect(QStringLiteral("ATENÇÃO! Conta Corrente em Homologação!"));
        }
        t.btnEnvia->click();
        linhasLog = logGerenciador(t);
        EXPECT_EQ(script.pending(), 0u);
        t.btnDocumentos->click();
        return ui::mrOk;
    });
    ASSERT_TRUE(gerenciador(QStringLiteral("NF-e 5511 (em digitação, boletos do Itaú)")));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(linhasLog.contains(QStringLiteral("NFe: 5511 : Autorizado o uso da NF-e")))
        << linhasLog.join(u'\n').toStdString();
    ASSERT_GE(linhasLog.size(), 2);
    EXPECT_EQ(linhasLog.mid(linhasLog.size() - 2),
              (QStringList{QStringLiteral("Iniciando geração e envio dos Boletos..."),
                           QStringLiteral("Geração dos Boletos Concluída...")}));
    EXPECT_EQ(faixa, (QStringList{QStringLiteral("A faixa de nosso-número atual está acabando!!"),
                                  QStringLiteral("A faixa de nosso-número atual está acabando!!")}));
    EXPECT_EQ(valor(u"SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9031"_s), u"A");
    EXPECT_EQ(linhas(u"SELECT T.SEQUENCIAL_TITULO_RECEBER || '|' || T.NUMERO_TITULO_BANCO || '|' || "
                     u"SUBSTR(T.LINHA_DIGITAVEL_BOLETO, 1, 3) || '|' || B.VALOR_BOLETO "
                     u"FROM KORDA_FIN.TITULO_RECEBER T, KORDA_FIN.TITULO_RECEBER_BOLETO B "
                     u"WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
                     u"ORDER BY T.SEQUENCIAL_TITULO_RECEBER"_s),
              (QStringList{u"96117|96|341|920"_s, u"96118|97|341|920"_s}));
    // The fingerprint of Itaú's parameters, kept once per boleto.
    EXPECT_EQ(
        valor(u"SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_HOMOLOGACAO WHERE SEQUENCIAL_CONTA_CORRENTE = 3 "
              u"AND ID_ESPECIE_COBRANCA = 964"_s),
        u"2");
    EXPECT_FALSE(
        valor(u"SELECT CHAVE_BOLETO FROM KORDA_FIN.HOMOLOGACAO_BOLETO WHERE ID_HOMOLOGACAO_BOLETO = 9621"_s)
            .isEmpty());
    ASSERT_EQ(abertos.size(), 2) << abertos.join(u'\n').toStdString();
    for (const QString& a : abertos)
        EXPECT_TRUE(a.startsWith(u"print ") && a.endsWith(u"/Merge.pdf")) << a.toStdString();
}

// NF-e 5512's titles are on the account registered with the boleto REST
// service: the send numbers them, includes them as one batch, fetches
// their PDFs, stores them and opens the first.
TEST_F(BoletosDemoTest, EnvioDaNFe5512MandaOsBoletosAoServico)
{
    Script script;
    QStringList linhasLog;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        t.btnEnvia->click();
        linhasLog = logGerenciador(t);
        return ui::mrOk;
    });
    ASSERT_TRUE(gerenciador(QStringLiteral("NF-e 5512 (em digitação, boletos pelo serviço de boletos)")));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.texts(), QStringList{});
    EXPECT_TRUE(linhasLog.contains(QStringLiteral("NFe: 5512 : Autorizado o uso da NF-e")))
        << linhasLog.join(u'\n').toStdString();
    EXPECT_EQ(linhasLog.last(), u"Incluindo Boletos no PlugBoleto. Por Favor, Aguarde...");
    EXPECT_EQ(valor(u"SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9032"_s), u"A");
    const QString hoje = QDate::currentDate().toString(u"dd-MM-yyyy"_s);
    EXPECT_EQ(linhas(u"SELECT T.SEQUENCIAL_TITULO_RECEBER || '|' || T.NUMERO_TITULO_BANCO || '|' || "
                     u"T.ID_INTEGRACAO_PLUGBOLETO || '|' || B.NOME_ARQUIVO "
                     u"FROM KORDA_FIN.TITULO_RECEBER T, KORDA_FIN.TITULO_RECEBER_BOLETO B "
                     u"WHERE B.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
                     u"ORDER BY T.SEQUENCIAL_TITULO_RECEBER"_s),
              (QStringList{u"96119|1|PB1|pb_"_s + hoje + u"_PB1.pdf"_s,
                           u"96120|2|PB2|pb_"_s + hoje + u"_PB2.pdf"_s}));
    EXPECT_EQ(linhas(u"SELECT RESULTADO || '|' || MENSAGEM FROM KORDA_FIN.HISTORICO_PLUGBOLETO "
                     u"WHERE MENSAGEM IS NOT NULL ORDER BY ID_HISTORICO_PLUGBOLETO"_s),
              (QStringList{u"Sucesso|Boleto com título nosso número 1 foi incluído."_s,
                           u"Sucesso|Boleto com título nosso número 2 foi incluído."_s}));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().startsWith(u"open ") &&
                abertos.first().endsWith(u"/pb_"_s + hoje + u"_PB1.pdf"_s))
        << abertos.first().toStdString();
}

// "Documentos" of NF-e 5513, charged by bill: its duplicatas, one page per
// title, each in two copies.
TEST_F(BoletosDemoTest, DocumentosDaNFe5513MostraAsDuplicatas)
{
    Script script;
    int paginas = 0;
    QStringList primeira, segunda;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        script.expectForm<TF_Preview>([&](TF_Preview& p) {
            QCoreApplication::processEvents();
            if (!p.Executed)
                p.NumEdit1Enter(&p);
            if (const report::Document* d = p.ppViewer1->document()) {
                paginas = d->pageCount();
                primeira = report::testing::pageTexts(*d, 0);
                if (paginas > 1)
                    segunda = report::testing::pageTexts(*d, 1);
            }
            return ui::mrCancel;
        });
        t.btnDocumentos->click();
        return ui::mrOk;
    });
    ASSERT_TRUE(gerenciador(QStringLiteral("NF-e 5513 (autorizada, duplicatas)")));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.texts(), QStringList{});
    ASSERT_EQ(paginas, 2);
    const QDate hoje = QDate::currentDate();
    const auto data = [&](int dias) { return hoje.addDays(dias).toString(u"dd/MM/yyyy"_s); };
    struct Pagina {
        const QStringList& textos;
        const char16_t* duplicata;
        int vencimento;
    };
    for (const Pagina& p : {Pagina{primeira, u"5513/1", 30}, Pagina{segunda, u"5513/2", 60}}) {
        SCOPED_TRACE(QString::fromUtf16(p.duplicata).toStdString());
        // Each copy: the bill of 1.960,00, the duplicata of 980,00, its due
        // date, the payer and the amount in words.
        for (const QString& texto :
             {u"1.960,00"_s, u"5513"_s, u"980,00"_s, QString::fromUtf16(p.duplicata), data(-2),
              data(p.vencimento), u"CASA DE CARNES BOA MESA LTDA"_s, u"RUA BARÃO DE JAGUARA 1200"_s,
              u"45.723.174/0001-10"_s, u"**novecentos e oitenta reais**"_s})
            EXPECT_EQ(p.textos.count(texto), 2) << texto.toStdString();
        EXPECT_EQ(p.textos.count(u"1ª Via"_s), 1);
        EXPECT_EQ(p.textos.count(u"2ª Via"_s), 1);
    }
}

} // namespace

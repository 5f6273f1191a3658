#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/DemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/printing/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_mgr/CliqueGrade.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Script = ui::testing::DialogScript;

// The demo database as the host builds it, its company's service played by
// a loopback store that holds the demo's NF-e.
class DemoGerenciadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()),
                                  QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        banco->Execute(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 1")
                .arg(servico.portText()));
        const QString cnpj = QString::fromUtf16(hostdb::DemoEdocCnpj);
        store.setLogin(cnpj, QString::fromUtf16(hostdb::DemoEdocGrupo),
                       QString::fromUtf16(hostdb::DemoEdocUsuario),
                       QString::fromUtf16(hostdb::DemoEdocSenha));
        for (const hostdb::DemoEdocDocumento& d : hostdb::demoEdocDocumentos()) {
            fakes::StoredDocument s;
            s.kind = QStringLiteral("nfe");
            s.key = d.chave;
            s.situation = d.situacao;
            s.number = QString::number(d.numero);
            store.add(cnpj, s);
        }
    }
    void TearDown() override
    {
        delete F_Nota_Entrada_Novo;
        F_Nota_Entrada_Novo = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
    }

    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    std::unique_ptr<db::Database> banco;
};

TEST_F(DemoGerenciadorTest, RomaneioDaDemonstracaoPeloMenuDoHost)
{
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetRomaneio")));
        EXPECT_EQ(t.nucleo().Q_Romaneio().RecordCount(), 3);
        EXPECT_TRUE(t.nucleo().ServerURL().startsWith(u"http://127.0.0.1:"))
            << t.nucleo().ServerURL().toStdString();
        EXPECT_FALSE(t.nucleo().FSemControle) << "the demo service answers";
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(2, 9050);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_FALSE(store.log().isEmpty());
    EXPECT_EQ(store.log().last().cnpj, QString::fromUtf16(hostdb::DemoEdocCnpj));
}

// The manager's windows open within the screen, at 1280 x 800 and at
// 1600 x 1000, and stay within it when a cancellation shows its group and
// grows the log: load list 9050, then NF-e 5501 cancelled.
class JanelaGerenciadorTest : public DemoGerenciadorTest, public ::testing::WithParamInterface<QSize> {};

TEST_P(JanelaGerenciadorTest, DentroDaTelaAoAbrirEDepoisDeCancelar)
{
    const QRect area(QPoint(0, 0), GetParam());
    Script script;
    const auto dentro = [&](TF_eDoc& t) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(t.frameGeometry()))
            << t.frameGeometry().x() << ',' << t.frameGeometry().y() << ' ' << t.frameGeometry().width()
            << 'x' << t.frameGeometry().height();
        EXPECT_GE(t.width(), t.Panel1->sizeHint().width()) << "the operations row shows whole";
    };
    {
        TF_eDoc romaneio(banco.get());
        romaneio.areaDisponivel = area;
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(9050));
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            dentro(t);
            return ui::mrOk;
        });
        romaneio.gerenciarRomaneio();
    }
    TF_eDoc nfe(banco.get());
    nfe.areaDisponivel = area;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        dentro(t);
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?")).answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(
                QStringLiteral("VALOR DO FRETE DIGITADO ERRADO NA NOTA"));
            d.B_Sair->click();
            return ui::mrOk;
        });
        t.btnCancela->click();
        EXPECT_TRUE(ui::isShown(t.GroupCancelamento));
        dentro(t);
        return ui::mrOk;
    });
    nfe.gerenciarNFe(9001);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(nfe.nucleo().Q_NFe().FieldByName(QStringLiteral("SITUACAO")).AsString(), u"C");
}

INSTANTIATE_TEST_SUITE_P(Telas, JanelaGerenciadorTest,
                         ::testing::Values(QSize(1280, 800), QSize(1600, 1000)));

TEST_F(DemoGerenciadorTest, NFeAutorizadaConsultadaNoServico)
{
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_EQ(t.nucleo().Q_NFe().FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 5501);
        const TRetornoManager r = t.nucleo().consultarNFePorChave(
            t.nucleo().Q_NFe().FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString(), 9001);
        EXPECT_EQ(r.situacao, u"A");
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9001);
    EXPECT_EQ(script.pending(), 0u);
}

// NF-e 5502 has no receivable titles: once authorised it opens no boleto step
// (no "Não há boletos a serem impressos!" after the send).
TEST_F(DemoGerenciadorTest, EnvioDaNFe5502SemTitulosNaoAbreOsBoletos)
{
    Script script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        t.btnEnvia->click();
        QStringList linhas;
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            linhas << l.texto;
        EXPECT_TRUE(linhas.contains(QStringLiteral("NFe: 5502 : Autorizado o uso da NF-e")))
            << linhas.join(u'\n').toStdString();
        EXPECT_FALSE(linhas.contains(QStringLiteral("Iniciando geração e envio dos Boletos...")));
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9002);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(script.texts().contains(QStringLiteral("Não há boletos a serem impressos!")));
}

TEST_F(DemoGerenciadorTest, BotaoEdocDaAreaDeTrabalhoNaNota1520)
{
    F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
    TF_Nota_Entrada_Novo& ws = *F_Nota_Entrada_Novo;
    ws.show();
    QApplication::processEvents();
    ASSERT_TRUE(BotaoVisivel(ws.BtneDoc));
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(QStringLiteral("NOTA_ENTRADA"), {rtl::Variant(1520)}));
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_EQ(t.nucleo().vIdentificador, u"Ex_F_Nota_Entrada_Novo");
        EXPECT_EQ(t.nucleo().Q_NFe().FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger(), 9010);
        EXPECT_EQ(t.nucleo().Q_NFe().FieldByName(QStringLiteral("TIPO")).AsString(), u"Entrada");
        return ui::mrOk;
    });
    ws.BtneDoc->click();
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace

namespace {

TEST_F(DemoGerenciadorTest, CTeDaDemonstracaoEnviadoPeloMenuDoHost)
{
    Script script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetCTe")));
        db::Query& q = t.nucleo().Q_Cte();
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 801);
        t.btnEnvia->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, 9101);
    EXPECT_EQ(script.pending(), 0u);
    db::Query q(banco.get());
    q.SQL.Add(QStringLiteral("SELECT SITUACAO FROM KORDA_FIS.CTE WHERE ID_CTE = 9101"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), u"A");
}

// On trip 9150 one CT-e is ticked by a click on its tick, and Space on that
// tick takes it off again.
TEST_F(DemoGerenciadorTest, ViagemUmCTeMarcadoPeloCliqueEDesmarcadoPeloEspaco)
{
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.b_DesmarcarTodos->click();
        CliqueNaMarca(*t.cxGridDBTViagem, QStringLiteral("NUMERO_DOCUMENTO"), rtl::Variant(803));
        db::Query& selecao = t.selecionarCTe();
        EXPECT_EQ(selecao.RecordCount(), 1);
        EXPECT_EQ(selecao.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 803);
        t.cxGridDBTViagem->view()->setFocus();
        QTest::keyClick(t.cxGridDBTViagem->view(), Qt::Key_Space);
        EXPECT_FALSE(Marcada(*t.cxGridDBTViagem, QStringLiteral("NUMERO_DOCUMENTO"), rtl::Variant(803)));
        EXPECT_EQ(t.selecionarCTe().RecordCount(), 0);
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(4, 9150);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DemoGerenciadorTest, ViagemDaDemonstracaoPeloMenuDoHost)
{
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetViagem")));
        EXPECT_EQ(t.nucleo().Q_Viagem().RecordCount(), 3);
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(4, 9150);
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace

namespace {

// The demo's NF-e 5501 is billed by bill on six pallets: "Documentos" shows
// the standard bill report and the pallet vouchers.
TEST_F(DemoGerenciadorTest, DocumentosDaNFe5501PeloMenuDoHost)
{
    Script script;
    int previews = 0;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.btnDocumentos->isVisible());
        EXPECT_TRUE(t.btnDocumentos->isEnabled());
        for (int i = 0; i < 2; ++i)
            script.expectForm<TF_Preview>([&](TF_Preview&) {
                ++previews;
                return ui::mrOk;
            });
        t.btnDocumentos->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9001);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(previews, 2);
}

} // namespace

namespace {

// On load list 9050, with only NF-e 5501 ticked (the user unticks all and
// clicks the tick of 5501): the bill, the pending stubs of the load list's
// customer (5501 and 5502 went out two days ago; the cancelled 5503 is not
// listed) and the pallet vouchers.
TEST_F(DemoGerenciadorTest, DocumentosDoRomaneio9050ListamOsCanhotosPendentes)
{
    Script script;
    QStringList canhotos;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        t.b_DesmarcarTodos->click();
        CliqueNaMarca(*t.DBTVRomaneio, QStringLiteral("NUMERO_DOCUMENTO"), rtl::Variant(5501));
        EXPECT_TRUE(Marcada(*t.DBTVRomaneio, QStringLiteral("NUMERO_DOCUMENTO"), rtl::Variant(5501)));
        EXPECT_FALSE(Marcada(*t.DBTVRomaneio, QStringLiteral("NUMERO_DOCUMENTO"), rtl::Variant(5502)));
        // The grid shows the money and the weight as the other grids do.
        const int linha =
            LinhaDaGrade(*t.DBTVRomaneio, QStringLiteral("NUMERO_DOCUMENTO"), rtl::Variant(5502));
        const int valor = t.DBTVRomaneio->model()->columnOf(QStringLiteral("VALOR_TOTAL"));
        EXPECT_EQ(t.DBTVRomaneio->model()->index(linha, valor).data().toString(), u"830,40");
        script.expectForm<TF_Preview>([](TF_Preview&) { return ui::mrOk; });
        script.expectForm<TF_Preview>([&](TF_Preview&) {
            db::Query& q = t.relatoriosDocumentos().Q_Relatorio;
            for (q.First(); !q.Eof(); q.Next())
                canhotos << q.FieldByName(QStringLiteral("NOTA_SAIDA")).AsString();
            return ui::mrOk;
        });
        script.expectForm<TF_Preview>([](TF_Preview&) { return ui::mrOk; });
        t.btnDocumentos->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(2, 9050);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(canhotos.contains(QStringLiteral("5501"))) << canhotos.join(u',').toStdString();
    EXPECT_TRUE(canhotos.contains(QStringLiteral("5502"))) << canhotos.join(u',').toStdString();
    EXPECT_FALSE(canhotos.contains(QStringLiteral("5503")));
}

} // namespace

namespace {

// Note 88001 was issued on its own: "Certificados" opens the print dialog of
// its sanitary certificate and transit guide, which previews the guide of its
// two products.
TEST_F(DemoGerenciadorTest, CertificadosDaNotaAvulsa88001PeloMenuDoHost)
{
    Script script;
    int previews = 0;
    QStringList produtos;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.BtnCertificados->isVisible());
        script.expectForm<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(
            [&](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
                EXPECT_EQ(d.edSerie->text(), QStringLiteral("A"));
                d.RDprint1Componente.previewer = [&](std::shared_ptr<const report::Document>,
                                                     std::function<void()>) { ++previews; };
                d.SetTipoDocumento(0);
                d.B_Visualiza->click();
                for (d.Q_Relatorio.First(); !d.Q_Relatorio.Eof(); d.Q_Relatorio.Next())
                    produtos << d.Q_Relatorio.FieldByName(QStringLiteral("DESCRICAO")).AsString();
                return ui::mrOk;
            });
        t.BtnCertificados->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9020);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(produtos, (QStringList{QStringLiteral("CARNE BOVINA DESOSSADA RESFRIADA"),
                                     QStringLiteral("SEBO BOVINO INDUSTRIAL")}));
}

} // namespace

/*
 * Checks the dialog that previews or prints the papers of selected CT-es: subcontracting
 * contracts, taker declarations, freight letters and fuel supply. SetUp stores the parties,
 * templates and two CT-es; Seleciona puts the chosen ids in key list 16, and Dialogo then builds
 * the form and runs FormShow, after which the tests read the check boxes through Estado. Message
 * boxes are queued in script before a button is clicked, because the click runs the whole job
 * before it returns. Results are read from suite for shown documents, from shell for printed ones
 * and from GerenciadorViagem for work handed to the manager.
 */
#include "ModelosFixture.h"

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/printing/U_ModeloDocumento.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"

#include <QCheckBox>
#include <QColor>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The manager that opens the dialog: it records the prints it is asked for.
class GerenciadorViagem : public IImplementsEdoc {
public:
    bool ImprimeDocumentosViagem() const override { return true; }
    // The flag tells print from preview: freight letters asked for through B_Imprime arrive as
    // true, fuel supply asked for through B_Visualiza as false. A list is kept, not a single
    // value, so that a repeated call shows up as a second entry.
    void imprimeCartaFrete(bool p_imprimir) override { cartas << p_imprimir; }
    void previewAbastecimentoViagem(bool p_imprimir) override { abastecimentos << p_imprimir; }
    QList<bool> cartas;
    QList<bool> abastecimentos;

    // The remaining overrides do nothing or hand back an idle member, and no call to them is
    // recorded, so assertions can rest only on cartas and abastecimentos.
    void parametroControleDataFaturamento(int, const QString&, int) override {}
    void gerenciarRomaneio() override {}
    void gerenciarCTe() override {}
    void gerenciarMDFe() override {}
    void gerenciarViagem() override {}
    void gerenciarNFSe(int) override {}
    void gerenciarOrdemCompra(int) override {}
    TNFe gerenciarNFe(int) override { return {}; }
    void fncSetIdentificador(const QString&) override {}
    void fncSetEmitenteCTe(double) override {}
    db::Query& selecionarNFe() override { return m_query; }
    db::Query& selecionarCTe() override { return m_query; }
    db::Query& Q_NFeSelecionada() override { return m_query; }
    QTextEdit& RichProgresso() override { return m_log; }
    void resolverNFeFacade(db::Query&) override {}
    void exibirLog(const QString&, const QColor&) override {}

private:
    // Held as a member because the accessors return references that must stay valid after the
    // call; the three query accessors share this one object.
    db::Query m_query;
    QTextEdit m_log;
};

// Company 1 (CNPJ 11.111.111/0001-11) with contract template 30; carrier
// TRANSPORTES SUB (code 500, a carrier of another CNPJ); taker TOMADOR SA
// (60), who requires declaration 31. CT-e 12 (number 123) and 13 (124) are
// authorised, each on a subcontracted trip.
class DocumentosViagemTest : public ModelosTest {
protected:
    // The rows form two chains. PARAMETROS points company 1 at template 30, which makes the
    // contract available; DOCUMENTOS_TRANSPORTADORA ties entity 60 to template 31, which makes the
    // declaration available. Break either link and the matching check box no longer starts enabled
    // and ticked, which several tests rely on.
    void SetUp() override
    {
        ModelosTest::SetUp();
        exec(u"INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'EMPRESA UM', "
             "'11.111.111/0001-11')"_s);
        exec(
            u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, ID_MODELO_DOCUMENTO_CONTRATO) VALUES (1, 30)"_s);
        exec(
            u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES "
            "(50, 500, 'TRANSPORTES SUB', '22.222.222/0001-22'), (60, 600, 'TOMADOR SA', '33.333.333/0001-33')"_s);
        exec(u"INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
             u"VALUES "
             "(1, 'TRANSPORTES SUB', 50)"_s);
        Modelo(30, u"Contrato"_s, u"D"_s, Odt({u"Contrato do CT-e <<NUMERO_DOCUMENTO>> com <<NOME>>"_s}),
               u"contrato.odt"_s);
        // The query reads its CT-e from key list 17, not from the selection in list 16. With one
        // id in list 17 at a time it returns one row, so each contract names a single CT-e. The
        // carrier is joined by CODIGO_ENTIDADE, hence the 500 stored by Cte and not the
        // ID_ENTIDADE 50.
        Consulta(1, 30, u"CTE"_s,
                 u"SELECT C.NUMERO_DOCUMENTO, E.NOME FROM KORDA_FIS.CTE C, KORDA_VEN.ENTIDADE E WHERE "
                 "E.CODIGO_ENTIDADE = C.SUBCONTRATADO_ID_ENTIDADE AND C.ID_CTE IN (SELECT NUMERO FROM "
                 "KORDA.CLAUSULA_IN WHERE CHAVE = 17)"_s);
        Modelo(31, u"Declaração"_s, u"D"_s, Odt({u"Declaração do CT-e <<NUMERO_DOCUMENTO>>"_s}),
               u"declaracao.odt"_s);
        Consulta(2, 31, u"CTE"_s,
                 u"SELECT NUMERO_DOCUMENTO FROM KORDA_FIS.CTE WHERE ID_CTE IN (SELECT NUMERO FROM "
                 "KORDA.CLAUSULA_IN WHERE CHAVE = 17)"_s);
        exec(
            u"INSERT INTO KORDA_VEN.DOCUMENTOS_TRANSPORTADORA (ID_DOCUMENTOS_TRANSPORTADORA, CODIGO_EMPRESA, "
            "ID_ENTIDADE, ID_MODELO_DOCUMENTO) VALUES (1, 1, 60, 31)"_s);
        Cte(12, 123, 1);
        Cte(13, 124, 2);
    }

    // Stores a CT-e of company 1 with carrier 500 and taker 60. A viagem of 0 leaves out the trip
    // rows; any other value becomes the id of a new trip, so it must differ between calls in one
    // test. The defaults describe an authorised CT-e in normal emission.
    void Cte(int id, int numero, int viagem, const QString& situacao = u"A"_s, int forma = 1)
    {
        exec(u"INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, FORMA_EMISSAO, "
             "TIPO_CTE, SUBCONTRATADO_ID_ENTIDADE, TOMADOR_PAPEL, TOMADOR_ID_ENTIDADE) VALUES (%1, 1, '%2', "
             "%3, "
             "%4, 0, 500, 4, 60)"_s.arg(id)
                 .arg(situacao)
                 .arg(numero)
                 .arg(forma));
        if (viagem) {
            exec(u"INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, SUBCONTRATACAO) VALUES "
                 "(%1, 1, 1)"_s.arg(viagem));
            // One arg call replaces every %1, so the trip number serves as link id, trip id and
            // note number at once: Cte(12, 123, 1) stores 1, 1, 12, 1.
            exec(u"INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
                 "SEQUENCIAL_NOTA_SAIDA) VALUES (%1, %1, %2, %1)"_s.arg(viagem)
                     .arg(id));
        }
    }
    void Seleciona(std::initializer_list<int> ids)
    {
        // Clearing first makes a second call in the same test replace the selection instead of
        // adding to it.
        LimpaClausulaIn(16);
        for (int id : ids)
            InsereClausulaIn(16, rtl::Variant(id));
    }
    std::unique_ptr<TF_eDocImpressaoDocumentos> Dialogo(IImplementsEdoc* gerenciador = nullptr)
    {
        auto d = std::make_unique<TF_eDocImpressaoDocumentos>(gerenciador);
        // The global only points at the dialog; the returned unique_ptr owns it, so the test must
        // keep that pointer for as long as the dialog is used.
        F_eDocImpressaoDocumentos = d.get();
        // The form is not put on screen, so its show handler is called by hand. The selection must
        // already be stored, since the box states are checked right after this.
        d->FormShow(d.get());
        return d;
    }
    static QString Estado(const QCheckBox* c)
    {
        // The tick is reported for disabled boxes too, so an expected plain "desabilitado" also
        // demands that the box is not ticked.
        return QString::fromLatin1(c->isEnabled() ? "habilitado" : "desabilitado") +
               (c->isChecked() ? u", marcado"_s : QString());
    }
};

TEST_F(DocumentosViagemTest, TwoContractsAreFilledEachWhileKeyList17HoldsItsCte)
{
    Seleciona({12, 13});
    auto d = Dialogo();
    EXPECT_EQ(Estado(d->chkContrato), u"habilitado, marcado"_s);
    EXPECT_EQ(Estado(d->chkDeclaracao), u"habilitado, marcado"_s);
    EXPECT_EQ(Estado(d->chkCartaFrete), u"desabilitado"_s);
    EXPECT_EQ(Estado(d->chkAbastecimento), u"desabilitado"_s);
    // Leaves the contract as the one kind to produce, so two CT-es must give exactly two shown
    // documents.
    d->chkDeclaracao->setChecked(false);
    script.expect(u"Processo Concluído!"_s).withTitle(u".:: Aviso ::."_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(suite.shown().size(), 2);
    // Each CT-e's contract in a folder of its run's own.
    const QString pasta12 = QFileInfo(suite.shown()[0]).absolutePath() + u'/';
    const QString pasta13 = QFileInfo(suite.shown()[1]).absolutePath() + u'/';
    EXPECT_NE(pasta12, pasta13);
    EXPECT_EQ(QFileInfo(QFileInfo(suite.shown()[0]).absolutePath()).absolutePath(), PastaModelos());
    EXPECT_EQ(suite.shown(),
              (QStringList{pasta12 + u"contrato.odt-120.odt"_s, pasta13 + u"contrato.odt-131.odt"_s}));
    EXPECT_EQ(Texto(suite.shown()[0]), u"Contrato do CT-e 123 com TRANSPORTES SUB"_s);
    EXPECT_EQ(Texto(suite.shown()[1]), u"Contrato do CT-e 124 com TRANSPORTES SUB"_s);
    // The stored template is written under its file name plus the CT-e id, and the filled copy
    // adds a running number and an extension: contrato.odt-12, then contrato.odt-120.odt.
    EXPECT_TRUE(QFileInfo::exists(pasta12 + u"contrato.odt-12"_s));
    EXPECT_TRUE(QFileInfo::exists(pasta13 + u"contrato.odt-13"_s));
    // The running number goes on across CT-es, which is why the second file ends in 131 (id 13,
    // number 1) and the counter stands at 2 afterwards.
    EXPECT_EQ(d->cont, 2);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_TRUE(d->Dados.Componentes().isEmpty());
}

TEST_F(DocumentosViagemTest, PrintSendsContractsAndDeclarationsInOrderWithoutADialog)
{
    // The ids go in as 13, 12, yet the papers are expected for 12 first: the order of selection
    // does not decide the order of printing.
    Seleciona({13, 12});
    auto d = Dialogo();
    script.expect(u"Processo Concluído!"_s);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(suite.shown().isEmpty());
    QStringList nomes;
    QStringList textos;
    for (const QString& pdf : shell.printed()) {
        nomes << Nome(pdf);
        textos << Texto(pdf);
    }
    // Contract and declaration of one CT-e come out together before the next CT-e starts. The
    // number after the id counts documents of both kinds: 12 takes 0 and 1, 13 takes 2 and 3.
    EXPECT_EQ(nomes, (QStringList{u"contrato.odt-120.pdf"_s, u"declaracao.odt-121.pdf"_s,
                                  u"contrato.odt-132.pdf"_s, u"declaracao.odt-133.pdf"_s}));
    EXPECT_EQ(textos,
              (QStringList{u"Contrato do CT-e 123 com TRANSPORTES SUB"_s, u"Declaração do CT-e 123"_s,
                           u"Contrato do CT-e 124 com TRANSPORTES SUB"_s, u"Declaração do CT-e 124"_s}));
    // No printer was chosen, so the printer name stays empty and one copy is sent.
    EXPECT_EQ(shell.printOptions()[0], (os::PrintOptions{QString(), 1, false}));
}

TEST_F(DocumentosViagemTest, ANotAuthorisedCteInNormalEmissionBlocksThePrint)
{
    // The two CT-es share situation E and differ in the form of emission, 1 against 5, so that
    // value alone decides between blocking and passing.
    Cte(14, 125, 3, u"E"_s, 1);
    Cte(15, 126, 4, u"E"_s, 5);
    Seleciona({12, 14});
    auto d = Dialogo();
    // The message quotes the document number 125, not the id 14. CT-e 12 is authorised and
    // selected as well, but one refused CT-e stops the whole run: nothing prints and no closing
    // box is queued.
    script.expect(u"O CT-e 125 Não esta com situação Autorizada! Por favor Verifique."_s)
        .ofType(ui::mtWarning);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_TRUE(suite.shown().isEmpty());
    // Issued in contingency, it passes.
    Seleciona({15});
    auto c = Dialogo();
    c->chkDeclaracao->setChecked(false);
    script.expect(u"Processo Concluído!"_s);
    c->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    // shell keeps its list for the whole test, so a count of 1 also confirms that the blocked run
    // added nothing.
    EXPECT_EQ(shell.printed().size(), 1);
}

TEST_F(DocumentosViagemTest, NoBoxTickedAsksForAKind)
{
    Seleciona({12});
    auto d = Dialogo();
    d->chkContrato->setChecked(false);
    d->chkDeclaracao->setChecked(false);
    // The run ends at this warning, so no closing box is queued after it.
    script.expect(u"É Necessário Informar um Tipo de Documento!"_s).ofType(ui::mtWarning);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(suite.shown().isEmpty());
}

TEST_F(DocumentosViagemTest, FreightLettersOnlyAreLeftToTheManager)
{
    // CT-e 16: no subcontracted trip, no declaration (it is replaced), one freight letter.
    Cte(16, 127, 0);
    exec(u"INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, ID_CTE_SUBSTITUIDO) VALUES "
         "(17, 1, 'A', 16)"_s);
    exec(u"INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE) VALUES (1, 16)"_s);
    Seleciona({16});
    // Declared before the dialog, which receives its address: locals are destroyed in reverse
    // order, so the manager outlives the dialog.
    GerenciadorViagem gerenciador;
    auto d = Dialogo(&gerenciador);
    EXPECT_EQ(Estado(d->chkCartaFrete), u"habilitado, marcado"_s);
    EXPECT_EQ(Estado(d->chkAbastecimento), u"desabilitado"_s);
    // CT-e 16 still names carrier 500, so the contract box is off for want of a subcontracted trip
    // and not for want of a carrier.
    EXPECT_EQ(Estado(d->chkContrato), u"desabilitado"_s);
    EXPECT_EQ(Estado(d->chkDeclaracao), u"desabilitado"_s);
    script.expect(u"Processo Concluído!"_s).withTitle(u".:: Aviso ::."_s);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(gerenciador.cartas, QList<bool>{true});
    EXPECT_TRUE(gerenciador.abastecimentos.isEmpty());
    // The dialog sends nothing to the printer itself; the single call recorded in cartas is the
    // whole output.
    EXPECT_TRUE(shell.printed().isEmpty());
    // Without a manager that prints them, the box stays off.
    auto sem = Dialogo();
    EXPECT_EQ(Estado(sem->chkCartaFrete), u"desabilitado"_s);
}

TEST_F(DocumentosViagemTest, FuelSupplyOfTheTripsPreviewsThroughTheManager)
{
    // The supply hangs on trip 1, which SetUp gave to CT-e 12; the dialog has to reach it from the
    // CT-e through its trip.
    exec(u"INSERT INTO KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, "
         "CODIGO_ORDEM_ABASTECIMENTO) VALUES (1, 1, 700)"_s);
    Seleciona({12});
    GerenciadorViagem gerenciador;
    auto d = Dialogo(&gerenciador);
    EXPECT_EQ(Estado(d->chkAbastecimento), u"habilitado, marcado"_s);
    d->chkContrato->setChecked(false);
    d->chkDeclaracao->setChecked(false);
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    EXPECT_EQ(gerenciador.abastecimentos, QList<bool>{false});
    EXPECT_TRUE(suite.shown().isEmpty());
}

// The two boxes are off for separate reasons. The contract fails because the carrier now carries
// the CNPJ of company 1, while its template 30 is unchanged; the declaration fails because
// template 31 moved to group 20. The added 'DE%' row must be compared literally, since as a
// pattern it could admit further users.
TEST_F(DocumentosViagemTest, TemplatesOfOtherGroupsAndOwnCompaniesAsCarrierGiveNoContract)
{
    // The declaration template lies in another group's folder.
    exec(u"UPDATE KORDA.MODELO_DOCUMENTO SET ID_GRUPO_DOCUMENTO_PASTA = 20 WHERE ID_MODELO_DOCUMENTO = 31"_s);
    // A wildcard user name admits no one else here.
    exec(u"INSERT INTO KORDA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (2, 'DE%')"_s);
    // The subcontracted carrier is one of the group's own companies.
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '11.111.111/0001-11' WHERE ID_ENTIDADE = 50"_s);
    Seleciona({12});
    auto d = Dialogo();
    EXPECT_EQ(Estado(d->chkContrato), u"desabilitado"_s);
    EXPECT_EQ(Estado(d->chkDeclaracao), u"desabilitado"_s);
}

TEST_F(DocumentosViagemTest, WithoutASuiteEachDocumentShowsTheMissingSoftwareBox)
{
    // Has to come before Dialogo, because the dialog's Software field is expected to report the
    // lack of a suite.
    office::setSuite(nullptr);
    Seleciona({12});
    auto d = Dialogo();
    EXPECT_EQ(d->Software, u"NENHUM"_s);
    const QString falta = u"Não existe nenhum Software necessário para visualizar o documento!\rVerifique a "
                          u"instalação do Microsoft Office ou OpenOffice"_s;
    // One box for the contract and one for the declaration of CT-e 12: the run goes on after the
    // first failure and still ends with the closing message.
    script.expect(falta).withTitle(u".:: Advertência ::."_s);
    script.expect(falta);
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DocumentosViagemTest, AReportContractPreviewsOnceForEachCte)
{
    // Turns template 30 into a report whose source "CTE" is the name of the query registered in
    // SetUp, and whose one control prints that query's NUMERO_DOCUMENTO.
    exec(u"UPDATE KORDA.MODELO_DOCUMENTO SET TIPO = 'R', MODELO = '{\"format\": \"korda-report\", "
         u"\"version\": 1, "
         "\"source\": \"CTE\", \"bands\": [{\"type\": \"detail\", \"name\": \"D\", \"height\": 20, "
         "\"controls\": [{\"type\": \"data\", \"name\": \"N\", \"left\": 0, \"top\": 0, \"width\": 200, "
         "\"height\": 16, \"field\": \"NUMERO_DOCUMENTO\"}]}]}' WHERE ID_MODELO_DOCUMENTO = 30"_s);
    Seleciona({12, 13});
    auto d = Dialogo();
    d->chkDeclaracao->setChecked(false);
    QStringList textos;
    // Two CT-es mean two separate previews, so the same handler is queued twice. It captures
    // textos by reference, and both previews add to the one list.
    for (int i = 0; i < 2; ++i)
        script.expectForm<TF_Preview>([&](TF_Preview& f) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            // A preview without a document adds no text, so the comparison of textos below fails
            // in that case.
            if (const report::Document* doc = f.ppViewer1->document())
                for (const report::Page& page : doc->pages)
                    for (const report::PageItem& item : page.items)
                        if (const auto* t = std::get_if<report::TextItem>(&item))
                            textos << t->text;
            return ui::mrOk;
        });
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(textos, (QStringList{u"123"_s, u"124"_s}));
    EXPECT_TRUE(suite.shown().isEmpty());
}

} // namespace

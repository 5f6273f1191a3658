/*
 * Presses the cancel, close, add-driver, preview and export buttons of the MDF-e window and checks
 * what reached the fake services, what the manifest's row holds and what the progress log shows.
 * Each test writes its manifests first, queues the dialogs it expects on the shared script, and
 * lets NaTela open the window and run the press. Dialogs have to be queued before the click that
 * raises them. The database, the fake authority's request list and the opened files keep growing
 * within a test, so later steps use another manifest number or count on from the earlier ones.
 */
#include "MDFeNativoFixture.h"

#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/edoc/SchemaValidation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using fakes::FakeSefaz;

// What follows an authorised manifest on the MDF-e tab: its cancellation
// and closing events, a further driver, the preview and the export.
class EventosMDFeNativo : public MDFeNativoTest {
protected:
    // Manifest `id` authorised at the fake authority as well.
    void Autorizado(int id, int numero)
    {
        // The row, its stored XML and the authority's status have to carry the same key, so all
        // three derive it from `numero`. The row comes first because XmlAutorizado is an UPDATE
        // and would change nothing without it.
        Manifesto(id, QStringLiteral("A"), numero);
        XmlAutorizado(id, numero);
        sefaz.setMdfeStatus(ChaveMDFe(numero), 100);
    }
    void ConfirmaCancelamento(const QString& justificativa)
    {
        // Only queues the question and the justification dialog; the caller still has to press
        // btnCancela.
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?")).answer(ui::mrYes);
        // The text is captured by value because the handler runs after this method has returned,
        // when the caller's temporary string is already gone.
        script.expectForm<TF_eDocCancelamento>([justificativa](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(justificativa);
            d.B_Sair->click();
            return ui::mrOk;
        });
    }
};

// The two outcomes of a cancellation event, one manifest each. Manifest 7 gets the fake's normal
// reply and must end as "C" with protocol, reason, user, date and XML stored; manifest 8 gets a
// refusal and must end as "P" with no cancellation protocol.
TEST_F(EventosMDFeNativo, Cancelamento135GravaTudoOutroCodigoFicaEmProcessamento)
{
    Autorizado(7, 7);
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        ConfirmaCancelamento(QStringLiteral("Manifesto emitido com a placa errada"));
        t.btnCancela->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const std::vector<FakeSefaz::Request> eventos = Pedidos(QStringLiteral("/mdfe/evento"));
    // An ASSERT, because the lines below index eventos[0] and must not run on an empty list.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(edoc::schemaError(eventos[0].body.toUtf8(), edoc::SchemaKind::MdfeEvento).toStdString(), "");
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/tpEvento")), u"110111");
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/chMDFe")), ChaveMDFe(7));
    // This is the protocol of the authorisation, as Manifesto stored it. The event gets a protocol
    // of its own, 941260000090001, which is the one expected in NUMERO_PROTOCOLO_CANCELAMENTO.
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/detEvento/evCancMDFe/nProt")), u"941260000000077");
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/detEvento/evCancMDFe/xJust")),
              u"Manifesto emitido com a placa errada");
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/nSeqEvento")), u"1");
    // The server's time with the connection's offset.
    const QString feito = eventos[0].text(QStringLiteral("infEvento/dhEvento"));
    // 19 characters of date and time, as in 2026-12-16T10:00:00, and 6 of offset, as in -03:00,
    // make 25. A time without offset would have 19 and one ending in Z would have 20.
    EXPECT_EQ(feito.size(), 25) << feito.toStdString();
    EXPECT_EQ(feito.mid(10, 1), u"T");
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"C");
    EXPECT_EQ(Campo(7, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"941260000090001");
    EXPECT_EQ(Campo(7, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")),
              u"Manifesto emitido com a placa errada");
    EXPECT_EQ(Campo(7, QStringLiteral("USUARIO_CANCELAMENTO")), u"DEMO");
    // The processed event as the authority's schema has it, dated when the
    // authority registered it, after the event was made.
    const QString xml = Campo(7, QStringLiteral("TO_CHAR(XML_CANCELAMENTO)"));
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::MdfeProcEvento).toStdString(), "");
    EXPECT_TRUE(xml.contains(u"Manifesto emitido com a placa errada"));
    // Takes what follows the opening tag and keeps 19 characters, which cuts the offset off, since
    // the DATE column it is compared with has none.
    const QString registrado = xml.section(QStringLiteral("<dhRegEvento>"), 1).left(19);
    // The column is formatted with a literal T in the middle so that it can be compared as text
    // with the XML's time.
    EXPECT_EQ(Campo(7, QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'YYYY-MM-DD') || 'T' || "
                                      "TO_CHAR(DATA_CANCELAMENTO, 'HH24:MI:SS')")),
              registrado);
    // Strictly later in whole seconds: a registration in the same second as the event would fail
    // here. Both offsets are cut, so the comparison is between local times.
    EXPECT_GT(QDateTime::fromString(registrado, Qt::ISODate),
              QDateTime::fromString(feito.left(19), Qt::ISODate));
    // The blank line is logged in green too, so it belongs to the exact list.
    EXPECT_EQ(Log(Qt::green),
              (QStringList{QString(), QStringLiteral("Evento registrado e vinculado a MDF-e")}));

    // Another code: the reason in red, the manifest left in processing.
    Autorizado(8, 8);
    // Queued only now, after manifest 7 has had its normal reply, and before the press that is to
    // receive it.
    sefaz.answer(FakeSefaz::MdfeEvent,
                 FakeSefaz::Answer::status(218, QStringLiteral("Rejeição: MDF-e já está encerrado")));
    NaTela({8}, [&](TF_eDoc_Nativo& t) {
        ConfirmaCancelamento(QStringLiteral("Manifesto emitido com a placa errada"));
        t.btnCancela->click();
    });
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"P");
    // NVL gives a missing protocol a visible word, so the check does not depend on how a NULL is
    // read back.
    EXPECT_EQ(Campo(8, QStringLiteral("NVL(NUMERO_PROTOCOLO_CANCELAMENTO, 'nada')")), u"nada");
    EXPECT_TRUE(Log(Qt::red).contains(QStringLiteral("Rejeição: MDF-e já está encerrado")))
        << Log().join(u'\n').toStdString();
}

// A closed manifest gets through the question and the justification dialog, and only then does the
// warning stop it. The empty request list shows that the stop comes before anything is sent, and
// the row keeps its "E".
TEST_F(EventosMDFeNativo, EncerradoPassaNaSelecaoMasNaoECancelado)
{
    Manifesto(7, QStringLiteral("E"), 7);
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        ConfirmaCancelamento(QStringLiteral("Manifesto emitido com a placa errada"));
        script
            .expect(
                QStringLiteral("Atenção! Somente é permitido cancelar uma MDFe na situação \"Autorizada\"!"))
            .ofType(ui::mtWarning);
        t.btnCancela->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/evento")).empty());
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"E");
}

// The query that follows the event decides, not the event's own reply. For 7 the query reports 132
// and the row becomes "E"; for 8 the event gets the same normal reply but the query is made to say
// 100, and the row stays "A".
TEST_F(EventosMDFeNativo, EncerramentoNoLugarDoEmitenteEESoQuandoAConsultaDiz)
{
    Autorizado(7, 7);
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        script.expect(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?")).answer(ui::mrYes);
        t.btnEncerra->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const std::vector<FakeSefaz::Request> eventos = Pedidos(QStringLiteral("/mdfe/evento"));
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(edoc::schemaError(eventos[0].body.toUtf8(), edoc::SchemaKind::MdfeEvento).toStdString(), "");
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/tpEvento")), u"110112");
    // The state and municipality codes that Manifesto writes for the emitter.
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/detEvento/evEncMDFe/cUF")), u"41");
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/detEvento/evEncMDFe/cMun")), u"4106902");
    // The expected day is asked of the database, so the test is not tied to a fixed date.
    EXPECT_EQ(eventos[0].text(QStringLiteral("infEvento/detEvento/evEncMDFe/dtEnc")),
              Valor(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'YYYY-MM-DD') FROM DUAL")));
    // The mark of a closing made by a third party must be absent when the emitter closes its own
    // manifest.
    EXPECT_FALSE(eventos[0].body.contains(u"indEncPorTerceiro"));
    // The component keeps the registered closing as its processed event.
    QFile encerramento(
        QDir(tela->spdMDFe().xmlFolder()).filePath(ChaveMDFe(7) + QStringLiteral("-enceve-mdfe.xml")));
    // Reading needs the open file, so a missing one ends the test here.
    ASSERT_TRUE(encerramento.open(QIODevice::ReadOnly));
    EXPECT_EQ(edoc::schemaError(encerramento.readAll(), edoc::SchemaKind::MdfeProcEvento).toStdString(), "");
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"E");
    EXPECT_EQ(Campo(7, QStringLiteral("NUMERO_PROTOCOLO_ENCERRAMENTO")), u"941260000090001");
    EXPECT_EQ(Log(Qt::green),
              QStringList{QStringLiteral("MDFe: 7 : Resultado: 132  Encerramento de MDF-e homologado")});

    // The event registered, but the authority still reports it authorised: not closed here.
    Autorizado(8, 8);
    // Replaces the reply to the query alone; the closing event before it still gets the fake's
    // normal one.
    sefaz.answer(FakeSefaz::MdfeQuery,
                 FakeSefaz::Answer::status(100, QStringLiteral("Autorizado o uso do MDF-e")));
    NaTela({8}, [&](TF_eDoc_Nativo& t) {
        script.expect(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?")).answer(ui::mrYes);
        t.btnEncerra->click();
    });
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"A");
}

// Two manifests are selected and one driver is chosen once: 7 receives the driver, 8 is still
// being typed and raises the warning. The driver has to reach both the document manager and
// KORDA_FIS.MDFE_MOTORISTA.
TEST_F(EventosMDFeNativo, CondutorPeloServicoAteOPrimeiroNaoAutorizado)
{
    // The UPDATE serves a configuration row that already exists and the INSERT below an empty
    // table, so function code 3 is in force either way. The employees of this test are given the
    // same code.
    exec(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET CODIGO_FUNCAO_MOTORISTA = 3"));
    if (Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CONFIG_KORDA")) == u"0")
        exec(QStringLiteral("INSERT INTO KORDA.CONFIG_KORDA (CODIGO_FUNCAO_MOTORISTA) VALUES (3)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                        "VALUES (70, 700, 'JOAO & FILHOS', '12345678901')"));
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, "
                        "CODIGO_FUNCAO) VALUES (15, 70, 'JOAO', 3)"));
    Autorizado(7, 7);
    Manifesto(8, QStringLiteral("D"), 8);
    // The document manager keeps its own record of manifests, apart from the fake authority, so
    // the key is entered there as well, under the emitter's CNPJ.
    fakes::StoredDocument d;
    d.kind = QStringLiteral("mdfe");
    d.key = ChaveMDFe(7);
    d.situation = QStringLiteral("AUTORIZADA");
    store.add(QStringLiteral("12345678000199"), d);
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) {
        script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
            // The search goes by employee code 15, while the stored driver must carry entity id
            // 70, reached through the employee's row.
            EXPECT_TRUE(f.Query.Locate(QStringLiteral("Código"), {rtl::Variant(15)}));
            f.B_OK->click();
            return ui::mrNone;
        });
        script
            .expect(QStringLiteral("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na "
                                   "situação \"Autorizada\"!"))
            .ofType(ui::mtWarning);
        t.btnInserirCondutor->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // Stays empty when no driver request was sent, which the size check below catches; with
    // several requests the last one would be kept.
    QList<QPair<QString, QString>> campos;
    for (const fakes::LoggedManagerRequest& p : store.log())
        if (p.target == fakes::ManagerStore::mdfeIncCond)
            campos = p.fields;
    ASSERT_EQ(campos.size(), 7) << Log().join(u'\n').toStdString();
    QStringList nomes;
    for (const auto& [k, v] : campos)
        nomes << k;
    // The list is compared in the order sent, so a swapped pair of fields fails as well as a
    // missing one.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("ChaveNota"), QStringLiteral("DHEvento"),
                                  QStringLiteral("NumProtocolo"), QStringLiteral("SequenciaEvento"),
                                  QStringLiteral("Documento"), QStringLiteral("NomeCondutor"),
                                  QStringLiteral("CPFCondutor")}));
    EXPECT_EQ(campos[2].second, u"941260000000077");
    EXPECT_EQ(campos[4].second, u"ICO");
    // The entity's name, not the employee's plain "JOAO", and with its ampersand unchanged in the
    // field.
    EXPECT_EQ(campos[5].second, u"JOAO & FILHOS");
    // Beside the manifest's own driver.
    EXPECT_EQ(Valor(QStringLiteral("SELECT ID_MDFE || '|' || ID_ENTIDADE || '|' || NOME || '|' || CPF FROM "
                                   "KORDA_FIS.MDFE_MOTORISTA WHERE ID_ENTIDADE IS NOT NULL")),
              u"7|70|JOAO & FILHOS|12345678901");

    // A code whose entity is gone: the red line, nothing sent.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) "
                        "VALUES (72, 702, 'PEDRO', '22233344455')"));
    exec(QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME, "
                        "CODIGO_FUNCAO) VALUES (12, 72, 'PEDRO', 3)"));
    // Emptied so that the check for no requests further down speaks of the second window alone.
    store.clearLog();
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        script.expectForm<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5& f) {
            EXPECT_TRUE(f.Query.Locate(QStringLiteral("Código"), {rtl::Variant(12)}));
            // The entity goes after the search has found code 12 and before OK, so the choice is
            // valid in the form but the lookup that follows finds no entity.
            exec(QStringLiteral("DELETE FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = 72"));
            f.B_OK->click();
            return ui::mrNone;
        });
        t.btnInserirCondutor->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // The message has no space after the code, and the text is matched exactly as logged.
    EXPECT_EQ(Log(Qt::red), QStringList{QStringLiteral("Condutor 12não localizado...")});
    EXPECT_TRUE(store.log().isEmpty());
    // The one row left is the driver added for entity 70. The fixture's own drivers have no
    // ID_ENTIDADE and are not counted.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.MDFE_MOTORISTA WHERE ID_ENTIDADE IS NOT NULL")),
        u"1");
}

// Preview sorts a mixed selection: 7 is printed, and 8 is only named in the warning. Export turns
// a closed manifest away even though its XML is still stored.
TEST_F(EventosMDFeNativo, PreviewDaDigitacaoSoEmContingenciaEExportacaoDoEncerradoRecusada)
{
    Autorizado(7, 7);
    Manifesto(8, QStringLiteral("D"), 8);
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) {
        script
            .expect(QStringLiteral(
                "Os Documentos 8 não serão impressos pois não se encontram Autorizados, "
                "Cancelados ou Denegados!\rOS outros Documentos Selecionados foram impressos!"))
            .ofType(ui::mtWarning);
        t.btnPreview->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // One file is opened for the selection, besides the PDF that each printed manifest leaves
    // under its own key.
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(QFileInfo(shell.opened()[0]).fileName().startsWith(u"MDFe"));
    EXPECT_TRUE(QFile::exists(QDir(shell.tempFolder()).filePath(ChaveMDFe(7) + QStringLiteral(".pdf"))));
    EXPECT_FALSE(QFile::exists(QDir(shell.tempFolder()).filePath(ChaveMDFe(8) + QStringLiteral(".pdf"))));

    // A typing manifest issued in contingency is printed.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 8"));
    // Manifesto leaves ARQUIVO_MDFE unset, so the XML is supplied here. The situation is still
    // "D"; the issue form and the stored XML are what differ from the first preview.
    XmlAutorizado(8, 8);
    NaTela({8}, [&](TF_eDoc_Nativo& t) { t.btnPreview->click(); });
    EXPECT_TRUE(QFile::exists(QDir(shell.tempFolder()).filePath(ChaveMDFe(8) + QStringLiteral(".pdf"))));
    // Counts on from the first preview: one file opened then and one now.
    EXPECT_EQ(shell.opened().size(), 2);

    // Only the situation changes, so the refusal comes from the "E" and not from a missing
    // document.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'E' WHERE ID_MDFE = 7"));
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        script
            .expect(QStringLiteral("O(s) MDFe(s) 7 selecionado(s) não podem ser exportados! Somente é "
                                   "permitido exportar XML de MDFes Autorizados ou Cancelados! "))
            .ofType(ui::mtWarning);
        t.btnExporta->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
}

} // namespace

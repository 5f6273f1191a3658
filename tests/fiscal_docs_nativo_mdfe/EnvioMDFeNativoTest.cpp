/*
 * Exercises the MDF-e tab against the fake authority: normal sending, refusal by schema or by an
 * unfinished invoice, contingency, and the tie between a manifest and its invoice. Manifesto
 * creates the rows, NaTela opens the window on the given ids and runs the lambda in it, and
 * Pedidos and Envios show which requests reached the authority. Campo and Log then tell what was
 * stored and what the user was told. Some tests open the window twice, and the second run starts
 * from the rows as the first one left them.
 */
#include "MDFeNativoFixture.h"

#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/edoc/SchemaValidation.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <pugixml.hpp>

namespace {

using fakes::FakeSefaz;

// The manifests of key list 16 on the MDF-e tab: sent, resolved and
// switched between the modes through the MDF-e component.
class EnvioMDFeNativo : public MDFeNativoTest {
protected:
    // The idLote and the manifests (their keys) of each send request.
    struct Envio {
        // Kept as text, as it stands in the request; tests compare it with a number turned into
        // text.
        QString lote;
        // Access keys without the "MDFe" prefix of the Id attribute, so they compare directly with
        // ChaveMDFe.
        QStringList chaves;
    };
    // Gives one entry per authorisation request, in the order of Pedidos. It also checks signature
    // and schema on the way, so calling it is a check in itself; these are EXPECTs, and a bad body
    // still yields an entry.
    std::vector<Envio> Envios() const
    {
        std::vector<Envio> r;
        for (const FakeSefaz::Request& p : Pedidos(QStringLiteral("/mdfe/autorizacao"))) {
            pugi::xml_document d;
            // The length handed to the parser is that of the UTF-8 bytes. The count of characters
            // would be too small with accented names and would cut the document short.
            const QByteArray b = p.body.toUtf8();
            d.load_buffer(b.constData(), std::size_t(b.size()));
            Envio e;
            e.lote = QString::fromUtf8(d.document_element().child("idLote").text().get());
            // Walks the MDFe elements alone and passes over idLote. In an Id such as MDFe4126...
            // the first four characters are the prefix, and mid(4) leaves 4126...
            for (pugi::xml_node m = d.document_element().child("MDFe"); m; m = m.next_sibling("MDFe"))
                e.chaves << QString::fromUtf8(m.child("infMDFe").attribute("Id").value()).mid(4);
            // Each one signed over its own infMDFe, the batch as the authority's schema has it.
            EXPECT_TRUE(d.document_element().child("MDFe").child("Signature")) << p.body.toStdString();
            EXPECT_EQ(edoc::schemaError(p.body.toUtf8(), edoc::SchemaKind::MdfeEnvi).toStdString(), "");
            r.push_back(e);
        }
        return r;
    }
};

TEST_F(EnvioMDFeNativo, UmLotePorAcaoCadaManifestoEnviadoSozinhoRejeitadoFicaEmProcessamento)
{
    Manifesto(7, QStringLiteral("D"), 7);
    Manifesto(8, QStringLiteral("D"), 8);
    // Gives entity 50 the address that the e-mail at the end of the send is expected to reach.
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (1, 50, 'FA', 'faturamento@cliente.test')"));
    // Answers are used in the order they are queued: the first request, for manifest 7, is
    // authorised and the second, for manifest 8, is rejected.
    sefaz.answer(FakeSefaz::MdfeAuthorization,
                 FakeSefaz::Answer::status(100, QStringLiteral("Autorizado o uso do MDF-e")));
    sefaz.answer(FakeSefaz::MdfeAuthorization,
                 FakeSefaz::Answer::status(611, QStringLiteral("Rejeição: Existe MDF-e não encerrado")));
    // Reading NEXTVAL uses up a number itself, so the send gets the one after it: if 41 is read
    // here, the batch is 42.
    const QString loteAntes = Valor(QStringLiteral("SELECT KORDA_FIS.SQ_MDFE_NUMERO_LOTE.NEXTVAL FROM DUAL"));
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) {
        EXPECT_EQ(t.LblDanfeDacte->text(), QStringLiteral("DAMDFE"));
        EXPECT_EQ(t.comboModo->count(), 2);
        t.btnEnvia->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const std::vector<Envio> envios = Envios();
    // An ASSERT, because the lines below index both entries.
    ASSERT_EQ(envios.size(), 2u);
    EXPECT_EQ(envios[0].chaves, QStringList{ChaveMDFe(7)});
    EXPECT_EQ(envios[1].chaves, QStringList{ChaveMDFe(8)});
    EXPECT_EQ(envios[0].lote, QString::number(loteAntes.toInt() + 1));
    // Two requests with one number: the batch number is drawn once per press of the button, not
    // once per manifest.
    EXPECT_EQ(envios[1].lote, envios[0].lote);

    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"A");
    EXPECT_EQ(Campo(7, QStringLiteral("NUMERO_PROTOCOLO")), u"941260000000001");
    // Received two seconds after its issue; stored with its protocol as the schema asks.
    EXPECT_EQ(Campo(7, QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"16/12/2026 10:00:02");
    // The stored document is the manifest together with its protocol, hence the schema for the
    // processed form and not the one for the send.
    EXPECT_EQ(edoc::schemaError(Campo(7, QStringLiteral("ARQUIVO_MDFE")).toUtf8(), edoc::SchemaKind::MdfeProc)
                  .toStdString(),
              "");
    // The text in the layout's ids and order.
    const QStringList tx2 = {
        QStringLiteral("incluirenviMDFe"),
        QStringLiteral("idLote=") + envios[0].lote,
        QStringLiteral("versao=3.00"),
        QStringLiteral("versao_2=3.00"),
        QStringLiteral("id_3=MDFe41261212345678000199580010000000071000000010"),
        QStringLiteral("cUF_5=41"),
        QStringLiteral("tpAmb_6=2"),
        QStringLiteral("tpEmit_7=2"),
        QStringLiteral("mod_8=58"),
        QStringLiteral("serie_9=1"),
        QStringLiteral("nMDF_10=7"),
        QStringLiteral("cMDF_11=00000007"),
        QStringLiteral("cDV_12=0"),
        QStringLiteral("modal_13=1"),
        QStringLiteral("dhEmi_14=2026-12-16T10:00:00") +
            Valor(QStringLiteral("SELECT SESSIONTIMEZONE FROM DUAL")),
        QStringLiteral("tpEmis_15=1"),
        QStringLiteral("procEmi_16=0"),
        QStringLiteral("verProc_17=KORDA 1.0"),
        QStringLiteral("UFIni_18=PR"),
        QStringLiteral("UFFim_19=PR"),
        QStringLiteral("CNPJ_26=12345678000199"),
        QStringLiteral("IE_27=1234567890"),
        QStringLiteral("xNome_28=MATRIZ"),
        QStringLiteral("xLgr_31=RUA DAS INDUSTRIAS"),
        QStringLiteral("nro_32=100"),
        QStringLiteral("xBairro_34=CENTRO"),
        QStringLiteral("cMun_35=4106902"),
        QStringLiteral("xMun_36=CURITIBA"),
        QStringLiteral("CEP_37=80010000"),
        QStringLiteral("UF_38=PR"),
        // The road modal's layout, not the program's version.
        QStringLiteral("versaoModal_42=3.00"),
        QStringLiteral("qNFe_71=1"),
        QStringLiteral("vCarga_73=15000.50"),
        QStringLiteral("cUnid_74=01"),
        QStringLiteral("qCarga_75=12.5001"),
        QStringLiteral("salvarenviMDFe"),
        QStringLiteral("incluirinfMunCarrega"),
        QStringLiteral("cMunCarrega_21=4106902"),
        QStringLiteral("xMunCarrega_22=CURITIBA"),
        QStringLiteral("salvarinfMunCarrega"),
        QStringLiteral("incluirinfMunDescarga"),
        QStringLiteral("cMunDescarga_46=4106902"),
        QStringLiteral("xMunDescarga_47=CURITIBA"),
        QStringLiteral("incluirinfNFe"),
        QStringLiteral("chNFe_58=41261212345678000199550010000000701000000010"),
        QStringLiteral("salvarinfNFe"),
        QStringLiteral("salvarinfMunDescarga"),
        QStringLiteral("incluirRodo"),
        QStringLiteral("placa_rodo_6=ABC1234"),
        QStringLiteral("tara_rodo_7=8000"),
        QStringLiteral("tpRod_rodo_34=03"),
        QStringLiteral("tpCar_rodo_35=02"),
        QStringLiteral("UF_rodo_36=PR"),
        QStringLiteral("salvarRodo"),
        QStringLiteral("incluircondutor"),
        QStringLiteral("xNome_rodo_13=JOSE DA SILVA"),
        QStringLiteral("CPF_rodo_14=12345678901"),
        QStringLiteral("salvarcondutor"),
    };
    // Compared as a single text joined by CR LF, so a missing line, a changed order or another
    // line end all fail. The offset in dhEmi comes from the database session, which keeps the
    // expectation independent of the machine's time zone.
    EXPECT_EQ(Campo(7, QStringLiteral("TO_CHAR(ARQUIVO_TX2)")).toStdString(),
              tx2.join(QStringLiteral("\r\n")).toStdString());
    // The rejected one stays in processing, its stored XML untouched.
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"P");
    // NVL turns a null column into a visible word, which tells "never stored" from a document that
    // was.
    EXPECT_EQ(Campo(8, QStringLiteral("NVL(TO_CHAR(ARQUIVO_MDFE), 'nada')")), u"nada");
    // The sender is recorded for the rejected manifest too, not just for an authorised one.
    EXPECT_EQ(Campo(8, QStringLiteral("USUARIO_TRANSMISSAO")), u"DEMO");
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Montando lote de envio MDFe...")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("MDFe 8 adicionado ao lote.")));
    // The whole green log is compared, and the red one likewise, so each manifest has one result
    // line in its own colour and no other.
    EXPECT_EQ(Log(Qt::green),
              QStringList{QStringLiteral("MDFe: 7 : Resultado: 100  Autorizado o uso do MDF-e")});
    EXPECT_EQ(Log(Qt::red),
              QStringList{QStringLiteral("MDFe: 8 : Resultado: 611  Rejeição: Existe MDF-e não encerrado")});
    // Only the authorised manifest is e-mailed after the send, silently.
    ASSERT_EQ(smtp.messages().size(), 1);
    // Taking the first message is allowed only because the ASSERT above has made sure that there
    // is one.
    const fakes::SmtpRecord& m = smtp.messages().first();
    EXPECT_EQ(m.recipients, QStringList{QStringLiteral("faturamento@cliente.test")});
    EXPECT_EQ(m.user, u"nfe");
    EXPECT_EQ(m.from, u"nfe@korda.test");
    EXPECT_EQ(m.subject, u"Envio de Manifesto Eletrônico de Documentos Fiscais");
    EXPECT_EQ(m.body, u"Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais");
    // Both files are named by the access key, first the XML and then the PDF.
    EXPECT_EQ(m.attachments,
              (QStringList{ChaveMDFe(7) + QStringLiteral(".xml"), ChaveMDFe(7) + QStringLiteral(".pdf")}));
    // The password may stay in the component no longer than the mailing takes, and the next check
    // keeps it out of the log.
    EXPECT_TRUE(tela->spdMDFe().mail.smtpPassword.isEmpty()) << "the password left the component";
    EXPECT_FALSE(log.join(u'\n').contains(u"segredo-smtp"));
    // The automatic mailing must not write this line to the log.
    EXPECT_FALSE(log.contains(QStringLiteral("Configurando envio de email...")));

    // Resolve: the authority does not know the rejected one; it goes back to typing.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 8"));
    // The row was set to form 2 just before, so the 1 checked below shows that Resolve resets the
    // form of issue as well as the state.
    NaTela({8}, [&](TF_eDoc_Nativo& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"D");
    EXPECT_EQ(Campo(8, QStringLiteral("FORMA_EMISSAO")), u"1");
    // Resolve asks the authority once for the one manifest on the screen.
    EXPECT_EQ(Pedidos(QStringLiteral("/mdfe/consulta")).size(), 1u);
    EXPECT_TRUE(Log().contains(QStringLiteral("Consultando MDFe ...")));
}

// A manifest its schemas refuse stops before it is signed: the schema's
// message in red, nothing sent nor stored, and the manifest back in typing.
TEST_F(EnvioMDFeNativo, CampoFaltandoRecusadoAntesDeAssinarComAMensagemDoEsquema)
{
    Manifesto(7, QStringLiteral("D"), 7);
    // Without a driver the road section lacks its condutor element, which the schema wants before
    // tpRod. The message therefore complains about tpRod, the first element found out of place,
    // and not about the driver.
    exec(QStringLiteral("DELETE FROM KORDA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 7"));
    NaTela({7}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/autorizacao")).empty());
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"D");
    EXPECT_EQ(Campo(7, QStringLiteral("NVL(ARQUIVO_MDFE, 'nenhum')")), u"nenhum");
    // The red lines are joined before comparing, so a second error would fail the test too.
    EXPECT_EQ(Log(Qt::red).join(u'|').toStdString(),
              "Falha no Schema XML do MDF-e: Modal rodoviário: Linha 1: Element 'tpRod': This element is not "
              "expected. Expected is one of ( capKG, capM3, prop, condutor ).");
}

TEST_F(EnvioMDFeNativo, NotaDoRomaneioForaDeAutorizadaBarraOSegundoManifesto)
{
    Manifesto(7, QStringLiteral("D"), 7);
    // The last argument puts manifest 8 on load list 300, which is where the unfinished invoice
    // below is attached.
    Manifesto(8, QStringLiteral("D"), 8, 300);
    Nota(90, QStringLiteral("D"), 90, 1);
    // This row is the link between invoice 90 and load list 300; through the list the invoice
    // counts against manifest 8.
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, "
        "CODIGO_EMPRESA) VALUES (900, 90, 300, 1)"));
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) {
        script
            .expect(QStringLiteral(
                "Atenção! Não foi possível transmitir MDFe: Documento 8\rPossui nota(s) em que "
                "a situação não está Autorizada, Cancelada ou Contingência."))
            .ofType(ui::mtWarning);
        t.btnEnvia->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/autorizacao")).empty());
    // Manifest 7 has no such invoice and still stays in typing: one blocked manifest holds back
    // the whole action, and nothing is sent.
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"D");

    // The same invoice issued in contingency (typing, form 2) lets it go.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 2 WHERE ID_NOTA_FISCAL = 90"));
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    // Now both go out. Invoice 90 is still in typing; its form of issue alone has changed.
    EXPECT_EQ(Envios().size(), 2u);
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"A");
}

TEST_F(EnvioMDFeNativo, ContingenciaPedeMotivoNaoResolveERegistradaFicaVerde)
{
    Manifesto(7, QStringLiteral("D"), 7);
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        // The question and the notice after it are both queued before the mode changes, in the
        // order they appear.
        script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
        script.expect(
            QStringLiteral("Modo de Emissão alterado com sucesso para Contingência CONTINGENCIA\rInforme o "
                           "Motivo da Contingência."));
        t.comboModo->setCurrentIndex(1);
        // The change of mode is handled when the list closes, so the test sets the index and then
        // calls that handler itself.
        t.comboModoCloseUp(t.comboModo);
        EXPECT_EQ(t.spdMDFe().operationMode(), edoc::OperationMode::Contingency);
        // The first press comes before a reason is chosen: it brings the warning, and no request
        // may leave.
        script.expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
        t.btnEnvia->click();
        EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/autorizacao")).empty());
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/consulta")).empty());
        // Choosing the first reason is all that differs from the refused press above; its text
        // ends up in CONTINGENCIA_JUSTIFICATIVA.
        t.ComboBoxMotivoContingencia->setCurrentIndex(0);
        t.btnEnvia->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const std::vector<FakeSefaz::Request> envios = Pedidos(QStringLiteral("/mdfe/autorizacao"));
    ASSERT_EQ(envios.size(), 1u);
    // The request itself carries the mode, so the switch reached the component and not just the
    // screen.
    EXPECT_EQ(envios[0].parameter(QStringLiteral("modo")), u"CONTINGENCIA");
    EXPECT_EQ(Log(Qt::green),
              QStringList{QStringLiteral("MDFe: 7 : Resultado: MDFe emitido em Contingência")});
    // Issued in contingency is not authorised: the log line is green, but the manifest stays in
    // processing.
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"P");
    EXPECT_EQ(Campo(7, QStringLiteral("FORMA_EMISSAO")), u"2");
    EXPECT_EQ(Campo(7, QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")), u"SEFAZ fora do ar");
}

TEST_F(EnvioMDFeNativo, ManifestoVivoPrendeANota)
{
    Manifesto(7, QStringLiteral("A"), 7);
    // The fixture's document of manifest 7 is NF-e 70.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_NOTA_FISCAL = 70 WHERE ID_MDFE = 7"));
    // Manifest 7 is authorised at this point, so it holds invoice 70.
    EXPECT_TRUE(tela->mdfeVinculadoAtivo(0, 70));
    // Cancelled and back in typing are the two states tried that release the invoice; the state is
    // added to the message to show which one failed.
    for (const char* s : {"C", "D"}) {
        exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = '%1' WHERE ID_MDFE = 7")
                 .arg(QLatin1String(s)));
        EXPECT_FALSE(tela->mdfeVinculadoAtivo(0, 70)) << s;
    }
    EXPECT_FALSE(tela->mdfeVinculadoAtivo(0, 71));
}

} // namespace

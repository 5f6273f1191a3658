#include "MDFeNativoFixture.h"

#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/U_PesquisaGlobal5.h"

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
        QString lote;
        QStringList chaves;
    };
    std::vector<Envio> Envios() const
    {
        std::vector<Envio> r;
        for (const FakeSefaz::Request& p : Pedidos(QStringLiteral("/mdfe/autorizacao"))) {
            pugi::xml_document d;
            const QByteArray b = p.body.toUtf8();
            d.load_buffer(b.constData(), std::size_t(b.size()));
            Envio e;
            e.lote = QString::fromUtf8(d.document_element().child("idLote").text().get());
            for (pugi::xml_node m = d.document_element().child("MDFe"); m; m = m.next_sibling("MDFe"))
                e.chaves << QString::fromUtf8(m.child("infMDFe").attribute("Id").value()).mid(4);
            // Each one signed over its own infMDFe.
            EXPECT_TRUE(d.document_element().child("MDFe").child("Signature")) << p.body.toStdString();
            r.push_back(e);
        }
        return r;
    }
};

TEST_F(EnvioMDFeNativo, UmLotePorAcaoCadaManifestoEnviadoSozinhoRejeitadoFicaEmProcessamento)
{
    Manifesto(7, QStringLiteral("D"), 7);
    Manifesto(8, QStringLiteral("D"), 8);
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
        "VALUES (1, 50, 'FA', 'faturamento@cliente.test')"));
    sefaz.answer(FakeSefaz::MdfeAuthorization,
                 FakeSefaz::Answer::status(100, QStringLiteral("Autorizado o uso do MDF-e")));
    sefaz.answer(FakeSefaz::MdfeAuthorization,
                 FakeSefaz::Answer::status(611, QStringLiteral("Rejeição: Existe MDF-e não encerrado")));
    const QString loteAntes = Valor(QStringLiteral("SELECT KORDA_FIS.SQ_MDFE_NUMERO_LOTE.NEXTVAL FROM DUAL"));
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) {
        EXPECT_EQ(t.LblDanfeDacte->text(), QStringLiteral("DAMDFE"));
        EXPECT_EQ(t.comboModo->count(), 2);
        t.btnEnvia->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const std::vector<Envio> envios = Envios();
    ASSERT_EQ(envios.size(), 2u);
    EXPECT_EQ(envios[0].chaves, QStringList{ChaveMDFe(7)});
    EXPECT_EQ(envios[1].chaves, QStringList{ChaveMDFe(8)});
    EXPECT_EQ(envios[0].lote, QString::number(loteAntes.toInt() + 1));
    EXPECT_EQ(envios[1].lote, envios[0].lote);

    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"A");
    EXPECT_EQ(Campo(7, QStringLiteral("NUMERO_PROTOCOLO")), u"941260000000001");
    EXPECT_EQ(Campo(7, QStringLiteral("TO_CHAR(DATA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"16/12/2026 10:05:00");
    EXPECT_TRUE(Campo(7, QStringLiteral("ARQUIVO_MDFE")).startsWith(u"<?xml") ||
                Campo(7, QStringLiteral("ARQUIVO_MDFE")).contains(u"<mdfeProc"));
    EXPECT_TRUE(Campo(7, QStringLiteral("TO_CHAR(ARQUIVO_TX2)")).startsWith(u"incluirenviMDFe"));
    // The rejected one stays in processing, its stored XML untouched.
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"P");
    EXPECT_EQ(Campo(8, QStringLiteral("NVL(TO_CHAR(ARQUIVO_MDFE), 'nada')")), u"nada");
    EXPECT_EQ(Campo(8, QStringLiteral("USUARIO_TRANSMISSAO")), u"DEMO");
    const QStringList log = Log();
    EXPECT_TRUE(log.contains(QStringLiteral("Montando lote de envio MDFe...")))
        << log.join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("MDFe 8 adicionado ao lote.")));
    EXPECT_EQ(Log(Qt::green),
              QStringList{QStringLiteral("MDFe: 7 : Resultado: 100  Autorizado o uso do MDF-e")});
    EXPECT_EQ(Log(Qt::red),
              QStringList{QStringLiteral("MDFe: 8 : Resultado: 611  Rejeição: Existe MDF-e não encerrado")});
    // Only the authorised manifest is e-mailed after the send, silently.
    ASSERT_EQ(smtp.messages().size(), 1);
    const fakes::SmtpRecord& m = smtp.messages().first();
    EXPECT_EQ(m.recipients, QStringList{QStringLiteral("faturamento@cliente.test")});
    EXPECT_EQ(m.user, u"nfe");
    EXPECT_EQ(m.from, u"nfe@korda.test");
    EXPECT_EQ(m.subject, u"Envio de Manifesto Eletrônico de Documentos Fiscais");
    EXPECT_EQ(m.body, u"Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais");
    EXPECT_EQ(m.attachments,
              (QStringList{ChaveMDFe(7) + QStringLiteral(".xml"), ChaveMDFe(7) + QStringLiteral(".pdf")}));
    EXPECT_TRUE(tela->spdMDFe().mail.smtpPassword.isEmpty()) << "the password left the component";
    EXPECT_FALSE(log.join(u'\n').contains(u"segredo-smtp"));
    EXPECT_FALSE(log.contains(QStringLiteral("Configurando envio de email...")));

    // Resolve: the authority does not know the rejected one; it goes back to typing.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET FORMA_EMISSAO = 2 WHERE ID_MDFE = 8"));
    NaTela({8}, [&](TF_eDoc_Nativo& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"D");
    EXPECT_EQ(Campo(8, QStringLiteral("FORMA_EMISSAO")), u"1");
    EXPECT_EQ(Pedidos(QStringLiteral("/mdfe/consulta")).size(), 1u);
    EXPECT_TRUE(Log().contains(QStringLiteral("Consultando MDFe ...")));
}

TEST_F(EnvioMDFeNativo, NotaDoRomaneioForaDeAutorizadaBarraOSegundoManifesto)
{
    Manifesto(7, QStringLiteral("D"), 7);
    Manifesto(8, QStringLiteral("D"), 8, 300);
    Nota(90, QStringLiteral("D"), 90, 1);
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
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"D");

    // The same invoice issued in contingency (typing, form 2) lets it go.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 2 WHERE ID_NOTA_FISCAL = 90"));
    NaTela({7, 8}, [&](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Envios().size(), 2u);
    EXPECT_EQ(Campo(8, QStringLiteral("SITUACAO_MDFE")), u"A");
}

TEST_F(EnvioMDFeNativo, ContingenciaPedeMotivoNaoResolveERegistradaFicaVerde)
{
    Manifesto(7, QStringLiteral("D"), 7);
    NaTela({7}, [&](TF_eDoc_Nativo& t) {
        script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
        script.expect(
            QStringLiteral("Modo de Emissão alterado com sucesso para Contingência CONTINGENCIA\rInforme o "
                           "Motivo da Contingência."));
        t.comboModo->setCurrentIndex(1);
        t.comboModoCloseUp(t.comboModo);
        EXPECT_EQ(t.spdMDFe().operationMode(), edoc::OperationMode::Contingency);
        script.expect(QStringLiteral("Atenção! Informe o motivo da Contingência para prosseguir! "));
        t.btnEnvia->click();
        EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/autorizacao")).empty());
        script.expect(QStringLiteral("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
        t.btnResolve->click();
        EXPECT_TRUE(Pedidos(QStringLiteral("/mdfe/consulta")).empty());
        t.ComboBoxMotivoContingencia->setCurrentIndex(0);
        t.btnEnvia->click();
    });
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    const std::vector<FakeSefaz::Request> envios = Pedidos(QStringLiteral("/mdfe/autorizacao"));
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_EQ(envios[0].attribute(QStringLiteral("modo")), u"CONTINGENCIA");
    EXPECT_EQ(Log(Qt::green),
              QStringList{QStringLiteral("MDFe: 7 : Resultado: MDFe emitido em Contingência")});
    EXPECT_EQ(Campo(7, QStringLiteral("SITUACAO_MDFE")), u"P");
    EXPECT_EQ(Campo(7, QStringLiteral("FORMA_EMISSAO")), u"2");
    EXPECT_EQ(Campo(7, QStringLiteral("CONTINGENCIA_JUSTIFICATIVA")), u"SEFAZ fora do ar");
}

TEST_F(EnvioMDFeNativo, ManifestoVivoPrendeANota)
{
    Manifesto(7, QStringLiteral("A"), 7);
    // The fixture's document of manifest 7 is NF-e 70.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE_DOCUMENTO SET ID_NOTA_FISCAL = 70 WHERE ID_MDFE = 7"));
    EXPECT_TRUE(tela->mdfeVinculadoAtivo(0, 70));
    for (const char* s : {"C", "D"}) {
        exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = '%1' WHERE ID_MDFE = 7")
                 .arg(QLatin1String(s)));
        EXPECT_FALSE(tela->mdfeVinculadoAtivo(0, 70)) << s;
    }
    EXPECT_FALSE(tela->mdfeVinculadoAtivo(0, 71));
}

} // namespace

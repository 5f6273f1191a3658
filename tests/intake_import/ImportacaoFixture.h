#pragma once

#include "../workspace/WorkspaceFixture.h"
#include "../xml_import/DocumentosXml.h"

#include "fakes/sefaz/FakeSefaz.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "platform/db/Params.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/PageControl.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

// The demo workspace on its intake tab, the fake authority on loopback and
// an intake list shaped as the tab lists it (selection, kind, XML and latest
// event columns), so the actions read their rows by name.
class ImportacaoTest : public WorkspaceTest {
protected:
    void SetUp() override
    {
        WorkspaceTest::SetUp();
        edoc::setDefaultSettings({sefaz.url(), 2000});
        exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
        exec(u"DELETE FROM KORDA_FIS.MDE_XMLNFE"_s);
        // The issuer of the test documents, a registered supplier.
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, CNPJ_CPF, UF) "
             u"VALUES (9500, 'Fornecedor Teste', '22222222000122', '22222222000122', 'SP')"_s);
        exec(u"INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
             u"VALUES (9500, 'Fornecedor Teste', '22222222000122', 'SP', 9500)"_s);
        ws = &Abre();
        ws->Q_ImportaXML.SetCachedUpdates(true);
        ws->pgPrincipal->setActivePage(ws->tsImportacaoXML);
        imp = ws->Importacao;
    }

    // A retrieval row of company 1 for the key.
    void Retorno(int id, const QString& chave, const QString& especie = u"NFE"_s,
                 const QString& xmlDownload = u"S"_s, int empresa = 1)
    {
        db::Params p;
        p.CreateParam(u"ID"_s).SetAsInteger(id);
        p.CreateParam(u"E"_s).SetAsInteger(empresa);
        p.CreateParam(u"K"_s).SetAsString(chave);
        p.CreateParam(u"T"_s).SetAsString(especie);
        p.CreateParam(u"X"_s).SetAsString(xmlDownload);
        banco->Execute(
            u"INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CODIGO_EMPRESA, CHAVE, "
            u"NNF, SERIE, SITUACAO_NFE, TIPO_CONSULTA, XML_DOWNLOAD, NSU, DHEMI) VALUES (:ID, :E, :K, "
            u"12345, '1', 'AUTORIZADA', :T, :X, 42, TRUNC(SYSDATE))"_s,
            p);
    }

    void Xml(int idRetorno, const QString& chave, const QString& texto)
    {
        db::Params p;
        p.CreateParam(u"R"_s).SetAsInteger(idRetorno);
        p.CreateParam(u"K"_s).SetAsString(chave);
        p.CreateParam(u"X"_s).SetAsMemo(texto);
        banco->Execute(
            u"INSERT INTO KORDA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO, ARQUIVO_XML) "
            u"VALUES (KORDA_FIS.SQ_XMLNFE.NEXTVAL, :K, :R, :X)"_s,
            p);
    }

    void Evento(const QString& chave, const QString& evento)
    {
        db::Params p;
        p.CreateParam(u"K"_s).SetAsString(chave);
        p.CreateParam(u"E"_s).SetAsString(evento);
        banco->Execute(
            u"INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) "
            u"VALUES ((SELECT NVL(MAX(ID_HISTORICO_MANIFESTO), 0) + 1 FROM "
            u"KORDA_NFE.HISTORICO_MANIFESTO), :K, :E)"_s,
            p);
    }

    // Refreshes the list and ticks the rows of these keys.
    void Seleciona(const QStringList& chaves)
    {
        ws->btnLocalizaClick(nullptr);
        db::Query& q = ws->Q_ImportaXML;
        for (q.First(); !q.Eof(); q.Next())
            if (chaves.contains(q.FieldByName(u"CHAVE"_s).AsString())) {
                q.Edit();
                q.FieldByName(u"CHECK"_s).SetAsInteger(1);
                q.Post();
            }
    }

    QString Log() const { return ws->redtResultado->toPlainText(); }

    // Presses "Gerar Nota Entrada" with the mapping form expected to open;
    // the XML the form was given.
    QString GeraAteOFormulario()
    {
        ui::testing::DialogScript script;
        QString xml;
        script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
                xml = f.Motor.XMLDocument1;
                return ui::mrCancel;
            });
        imp->b_importa_nota->click();
        return xml;
    }

    fakes::FakeSefaz sefaz;
    TF_Nota_Entrada_Novo* ws = nullptr;
    TNota_Entrada_Novo_Importacao* imp = nullptr;
};

// An NF-e 4.00 of the test supplier addressed to `destinatario` under that key.
inline QString NFeComChave(const QString& chave, const QString& destinatario)
{
    QString t = documentos::NFe({documentos::Item()}, QString(), u"100.00"_s, destinatario);
    t.replace(u"NFe35251122222222000122550010000123451000012345"_s, u"NFe"_s + chave);
    return t;
}

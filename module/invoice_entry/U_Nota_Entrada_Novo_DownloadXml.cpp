// The complete XML of an intake document fetched from the authority's
// distribution service, and XML files imported by hand into the intake.
#include "module/invoice_entry/U_Nota_Entrada_Novo_Importacao.h"

#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_Utilitarios.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "module/xml_import/U_DeParaConfereXml.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/DistribuicaoDFe.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Document.h"
#include "platform/xml/Error.h"

#include <QDateTime>
#include <QFile>

#include <pugixml.hpp>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The namespace an element's name resolves to (its prefix, or the default).
QString NamespaceDe(pugi::xml_node no)
{
    const QString nome = QString::fromUtf8(no.name());
    const qsizetype dois = nome.indexOf(u':');
    const QByteArray atributo = dois < 0 ? QByteArray("xmlns") : "xmlns:" + nome.left(dois).toUtf8();
    for (pugi::xml_node n = no; n; n = n.parent())
        if (pugi::xml_attribute a = n.attribute(atributo.constData()))
            return QString::fromUtf8(a.value());
    return {};
}

struct DocZip {
    QString schema;
    QString conteudo;
};

// Every docZip of the reply in the kind's namespace, in document order
// (the "//nfe:docZip" or "//cte:docZip" selection).
std::vector<DocZip> DocZips(const QString& Resposta, const char* Namespace)
{
    pugi::xml_document d;
    const QByteArray bytes = Resposta.toUtf8();
    if (!d.load_buffer(bytes.constData(), std::size_t(bytes.size())))
        throw Excecao(u"Retorno da Sefaz não é um XML válido."_s);
    std::vector<DocZip> r;
    for (pugi::xpath_node x : d.select_nodes("//*[local-name()='docZip']")) {
        const pugi::xml_node no = x.node();
        if (NamespaceDe(no) == QLatin1String(Namespace))
            r.push_back(
                {QString::fromUtf8(no.attribute("schema").value()), QString::fromUtf8(no.child_value())});
    }
    return r;
}

QString CampoTexto(db::Dataset& d, const char* nome)
{
    db::Field* f = d.FindField(QString::fromUtf8(nome));
    return f ? f->AsString() : QString();
}

// Statements that belong together commit together; a failure undoes them.
template <class F> void EmUmaTransacao(db::Database& banco, F&& passos)
{
    banco.StartTransaction();
    try {
        passos();
        banco.Commit();
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        throw;
    }
}

} // namespace

QString TNota_Entrada_Novo_Importacao::OrgaoSefazDaUF(const QString& UF) const
{
    return ValorSQL(F.Data_Base, u"select codigo_orgao_sefaz from korda_mat.estado where uf = :puf"_s,
                    {{u"puf"_s, rtl::Variant(UF)}})
        .toString();
}

// The component's state, when its settings file gives none.
QString TNota_Entrada_Novo_Importacao::UfDaEmpresa(const rtl::Variant& Empresa) const
{
    return ValorSQL(F.Data_Base, u"SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
                    {{u"CODIGO_EMPRESA"_s, Empresa}})
        .toString();
}

QString TNota_Entrada_Novo_Importacao::CnpjEmpresaSelecionada() const
{
    return SoNumeros(ValorSQL(F.Data_Base,
                              u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"_s,
                              {{u"CODIGO_EMPRESA"_s, rtl::Variant(F.Dados.EmpresaSelecionada())}})
                         .toString());
}

QString TNota_Entrada_Novo_Importacao::ProximoValorSequence(const QString& Sequence) const
{
    try {
        return ValorSQL(F.Data_Base, u"SELECT "_s + Sequence + u".nextval ID FROM DUAL "_s).toString();
    } catch (const std::exception& e) {
        throw Excecao(u"Erro ao criar a sequence: "_s + QString::fromUtf8(e.what()));
    }
}

void TNota_Entrada_Novo_Importacao::btnForcarDownloadXMLClick(QObject*)
{
    db::Query& q = F.Q_ImportaXML;
    q.DisableControls();
    const QString chave = CampoTexto(q, "CHAVE");
    const QString especie = CampoTexto(q, "ESPECIE").toUpper();
    try {
        if (especie == u"NFE")
            DownloadNFe(q, chave, especie);
        else if (especie == u"CTE")
            DownloadCTe(q, chave, especie);
        else
            F.btnLocalizaClick(nullptr);
    } catch (...) {
        q.Locate(u"CHAVE"_s, {rtl::Variant(chave)});
        q.EnableControls();
        throw;
    }
    q.Locate(u"CHAVE"_s, {rtl::Variant(chave)});
    q.EnableControls();
}

void TNota_Entrada_Novo_Importacao::DownloadNFe(db::Dataset& Linha, const QString& Chave,
                                                const QString& Especie)
{
    const rtl::Variant idRetorno = Linha.FieldByName(u"ID_MDECONSULTARETORNO"_s).Value();
    QString resposta;
    try {
        const rtl::Variant empresa = Linha.FieldByName(u"CODIGO_EMPRESA"_s).Value();
        std::unique_ptr<edoc::DocumentComponent> componente = CriaComponenteNFe(empresa.toInt());
        const QString orgao =
            OrgaoSefazDaUF(componente->uf.isEmpty() ? UfDaEmpresa(empresa) : componente->uf);
        Registra(u"Executando download da NFe."_s, Qt::black);
        resposta = componente->distributionByKey(orgao, CnpjEmpresaSelecionada(), Chave);
        GuardaDownload(resposta, Chave, Especie, true, idRetorno);
    } catch (...) {
        Registra(u"Indisponibilidade na consulta com a Sefaz, aguarde e tente novamente mais tarde."_s,
                 Qt::red);
        throw;
    }
    if (!vAborta)
        F.btnLocalizaClick(nullptr);
}

void TNota_Entrada_Novo_Importacao::DownloadCTe(db::Dataset& Linha, const QString& Chave,
                                                const QString& Especie)
{
    const rtl::Variant idRetorno = Linha.FieldByName(u"ID_MDECONSULTARETORNO"_s).Value();
    try {
        const rtl::Variant empresa = Linha.FieldByName(u"CODIGO_EMPRESA"_s).Value();
        std::unique_ptr<edoc::DocumentComponent> componente = CriaComponenteCTe(empresa.toInt());
        const QString orgao =
            OrgaoSefazDaUF(componente->uf.isEmpty() ? UfDaEmpresa(empresa) : componente->uf);
        Registra(u"Executando download da CTe."_s, Qt::black);
        QString nsu = CampoTexto(Linha, "NSU_COMPLETO");
        if (nsu.isEmpty())
            nsu = CampoTexto(Linha, "NSU").rightJustified(15, u'0');
        const QString resposta =
            componente->distributionByNsu(orgao, CnpjEmpresaSelecionada(), nsu, edoc::NsuKind::Specific);
        GuardaDownload(resposta, Chave, Especie, false, idRetorno);
    } catch (...) {
        // A CT-e goes on with the XML it has; the failure stays in the log.
        Registra(u"Indisponibilidade na consulta com a Sefaz, aguarde e tente novamente mais tarde."_s,
                 Qt::red);
        vAborta = false;
    }
    if (!vAborta)
        F.btnLocalizaClick(nullptr);
}

// A reply may carry the full document beside summaries, in any order: the
// full one is stored wherever it stands; only a reply without any is the
// summary case.
void TNota_Entrada_Novo_Importacao::GuardaDownload(const QString& Resposta, const QString& Chave,
                                                   const QString& Especie, bool NFe,
                                                   const rtl::Variant& IdRetorno)
{
    const std::optional<TRetornoManager> retorno = LeRetornoConsultaNFe(Resposta);
    const QString situacao = retorno ? retorno->situacao : QString();
    const std::vector<DocZip> docs = DocZips(Resposta, NFe ? edoc::nfeNamespace : edoc::cteNamespace);
    const QString completo = NFe ? u"procNFe"_s : u"procCTe"_s;
    const QString resumo = NFe ? u"resNFe"_s : u"resCTe"_s;
    const DocZip* documento = nullptr;
    bool soResumo = false;
    for (const DocZip& d : docs) {
        if (!documento && d.schema.contains(completo))
            documento = &d;
        soResumo = soResumo || d.schema.contains(resumo);
    }
    if (situacao == u"138" && documento) {
        const QString xml = edoc::unpackDocZip(documento->conteudo);
        // Parsed before it is stored: a document that does not parse is kept
        // marked invalid, so that the intake list never reads it as XML.
        QString falha;
        try {
            if (!xml::Document::parse(xml).hasRoot())
                falha = u"documento vazio"_s;
        } catch (const xml::ParseError& e) {
            falha = e.message();
        }
        EmUmaTransacao(F.Data_Base, [&] {
            db::Params p;
            p.CreateParam(u"chave"_s).SetAsString(Chave);
            p.CreateParam(u"id_mdeconsultaretorno"_s).SetValue(IdRetorno);
            p.CreateParam(u"tipo_consulta"_s).SetAsString(Especie);
            p.CreateParam(u"arquivo_xml"_s).SetAsMemo(xml);
            // The stored row's id comes from the table's sequence.
            F.Data_Base.Execute(
                u"insert into korda_fis.mde_xmlnfe (id_xmlnfe, chave, id_mdeconsultaretorno, tipo_consulta, "
                u"arquivo_xml)\n"
                u"values (korda_fis.sq_xmlnfe.nextval, :chave, :id_mdeconsultaretorno, "
                u"upper(:tipo_consulta), "
                u":arquivo_xml)"_s,
                p);
            db::Params u;
            u.CreateParam(u"id_mdeconsultaretorno"_s).SetValue(IdRetorno);
            F.Data_Base.Execute(
                NFe ? u"update korda_fis.mde_consultaretorno set cienciaoperacao_confirmada = 'S', "
                      u"xml_download "
                      u"= 'S', xml_exportado = 'S', webservice_retorno = 'Download NFe gerado a partir da "
                      u"importação' where id_mdeconsultaretorno = :id_mdeconsultaretorno"_s
                    : u"update korda_fis.mde_consultaretorno set cienciaoperacao_confirmada = 'S', "
                      u"xml_download "
                      u"= 'S', xml_exportado = 'S' where id_mdeconsultaretorno = :id_mdeconsultaretorno"_s,
                u);
            if (!falha.isEmpty())
                F.Data_Base.Execute(u"update korda_fis.mde_consultaretorno set arquivo_xml_invalido = 'S' "
                                    u"where id_mdeconsultaretorno = :id_mdeconsultaretorno"_s,
                                    u);
        });
        if (!falha.isEmpty())
            Registra(u"XML baixado inválido (%1)! Chave de acesso: %2"_s.arg(falha, Chave), Qt::red);
        Registra((NFe ? u"Download da NFe"_s : u"Download da CTe"_s) + Especie + u" concluído."_s,
                 Qt::darkGreen);
        return;
    }
    if (documento || !soResumo)
        return;
    Registra(u"Xml completo ainda não disponível, caso a chave não possua um manifesto de ciência execute-o "
             u"novamente e aguarde até a Sefaz disponibilizar o arquivo completo."_s,
             Qt::blue);
    const rtl::Variant id = ValorSQL(F.Data_Base,
                                     u"select xmlnfe.id_xmlnfe\n"
                                     u"from korda_fis.mde_xmlnfe xmlnfe\n"
                                     u"where xmlnfe.chave = :chave"_s,
                                     {{u"chave"_s, rtl::Variant(Chave)}});
    if (!id.isNull()) {
        db::Params p;
        p.CreateParam(u"id_xmlnfe"_s).SetValue(id);
        F.Data_Base.Execute(u"DELETE from korda_fis.mde_xmlnfe\nWHERE id_xmlnfe    = :id_xmlnfe"_s, p);
    }
    vAborta = true;
}

void TNota_Entrada_Novo_Importacao::btnImportarManualClick(QObject*)
{
    ui::OpenDialog dlgOpenXML;
    dlgOpenXML.Title = u"Importar XML manual para base"_s;
    dlgOpenXML.Filter = u"XML|*.xml;*.XML"_s;
    dlgOpenXML.MultiSelect = true;
    if (dlgOpenXML.Execute())
        for (const QString& arquivo : dlgOpenXML.Files) {
            TXmlImportacaoManual valores;
            if (LeXmlImportacaoManual(arquivo, valores))
                GravaXmlImportacaoManual(valores);
        }
    F.vLimpaMemo = false;
    F.btnLocalizaClick(nullptr);
}

bool TNota_Entrada_Novo_Importacao::LeXmlImportacaoManual(const QString& Arquivo, TXmlImportacaoManual& V)
{
    QFile f(Arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Excecao(u"Não foi possível ler o arquivo "_s + Arquivo + u": "_s + f.errorString());
    // Read in the encoding the file declares; a file that does not read
    // is refused, the next one goes on.
    try {
        V.Texto = xml::Document::decodeText(f.readAll());
    } catch (const xml::ParseError& e) {
        Registra(u"O arquivo "_s + Arquivo + u" não pode ser lido: "_s + e.message(), Qt::red);
        return false;
    }
    const xml::Document d = xml::Document::parse(V.Texto);
    const bool cte = d.hasRoot() && d.root().is("cteProc");
    V.Especie = cte ? u"CTe"_s : u"NFe"_s;
    const xml::Node raiz = d.root();
    const xml::Node inf =
        raiz ? (cte ? raiz.child("CTe").child("infCte") : raiz.child("NFe").child("infNFe")) : xml::Node();
    if (!inf) {
        ui::ShowMessage(u"Erro ao encontrar a estrutura do XML."_s);
        return false;
    }
    const xml::Node prot =
        cte ? raiz.child("protCTe").child("infProt") : raiz.child("protNFe").child("infProt");
    if (!prot)
        throw Excecao(u"Protocolo de autorização não encontrado no arquivo "_s + Arquivo);
    V.Chave = prot.textAt(cte ? "chCTe" : "chNFe");
    // Listed as authorised only when its own protocol says so, under the
    // key the document carries.
    if (const QString recusa =
            confere_xml::RecusaDoProtocolo(prot, cte, confere_xml::ChaveDoId(inf.attribute("Id")));
        !recusa.isEmpty()) {
        Registra(recusa, Qt::red);
        return false;
    }
    V.Emissao = rtl::Variant();
    const QDateTime emissao = QDateTime::fromString(inf.textAt("ide/dhEmi").left(19), Qt::ISODate);
    if (emissao.isValid())
        V.Emissao = rtl::Variant::fromDateTime(
            rtl::EncodeDate(emissao.date().year(), emissao.date().month(), emissao.date().day()) +
            emissao.time().msecsSinceStartOfDay() / 86400000.0);
    V.Serie = inf.textAt("ide/serie");
    V.Numero = inf.textAt(cte ? "ide/nCT" : "ide/nNF");
    V.Valor = rtl::Variant();
    if (!cte && inf.child("cobr").child("fat")) {
        QString valor = inf.textAt("cobr/fat/vLiq");
        if (!valor.isEmpty())
            V.Valor = rtl::Variant(valor.toDouble());
    }
    V.CnpjEmitente = inf.textAt("emit/CNPJ");
    V.NomeEmitente = inf.textAt("emit/xNome");
    return true;
}

void TNota_Entrada_Novo_Importacao::GravaXmlImportacaoManual(const TXmlImportacaoManual& V)
{
    const rtl::Variant chave(V.Chave);
    if (ExisteSQL(F.Data_Base,
                  u"Select sequencial_nota_entrada\nfrom korda_mat.nota_entrada\nwhere chave_acesso_nfe = "
                  u":chave_acesso"_s,
                  {{u"chave_acesso"_s, chave}})) {
        Registra(u"Não é permitido importar a chave "_s + V.Chave + u", pois já possui uma nota de entrada"_s,
                 Qt::red);
        return;
    }
    const rtl::Variant retorno =
        ValorSQL(F.Data_Base,
                 u"select id_mdeconsultaretorno from korda_fis.mde_consultaretorno where chave = :chave"_s,
                 {{u"chave"_s, chave}});
    if (ExisteSQL(F.Data_Base, u"select id_xmlnfe from korda_fis.mde_xmlnfe where chave = :chave"_s,
                  {{u"chave"_s, chave}})) {
        Registra(u"Não é permitido importar a chave "_s + V.Chave + u" já possui download"_s, Qt::red);
        return;
    }
    const auto gravaXml = [&](const rtl::Variant& idRetorno) {
        db::Params p;
        p.CreateParam(u"id_xmlnfe"_s).SetAsString(ProximoValorSequence(u"korda_fis.sq_xmlnfe"_s));
        p.CreateParam(u"chave"_s).SetAsString(V.Chave);
        p.CreateParam(u"id_mdeconsultaretorno"_s).SetValue(idRetorno);
        p.CreateParam(u"tipo_consulta"_s).SetAsString(V.Especie);
        p.CreateParam(u"arquivo_xml"_s).SetAsMemo(V.Texto);
        F.Data_Base.Execute(u"insert into korda_fis.mde_xmlnfe (id_xmlnfe, chave, id_mdeconsultaretorno, "
                            u"tipo_consulta, arquivo_xml)\n"
                            u"values (:id_xmlnfe, :chave, :id_mdeconsultaretorno, upper(:tipo_consulta), "
                            u":arquivo_xml)"_s,
                            p);
    };
    if (retorno.isNull()) {
        EmUmaTransacao(F.Data_Base, [&] {
            const QString id = ProximoValorSequence(u"korda_fis.sq_mdeconsultaretorno"_s);
            db::Params p;
            p.CreateParam(u"id"_s).SetAsString(id);
            p.CreateParam(u"empresa"_s).SetAsFloat(F.Dados.EmpresaSelecionada());
            p.CreateParam(u"chave"_s).SetAsString(V.Chave);
            p.CreateParam(u"dhemi"_s).SetValue(V.Emissao);
            p.CreateParam(u"tipo"_s).SetAsString(V.Especie);
            p.CreateParam(u"serie"_s).SetAsString(V.Serie);
            p.CreateParam(u"nnf"_s).SetAsString(V.Numero);
            p.CreateParam(u"valor"_s).SetValue(V.Especie == u"NFe" ? V.Valor : rtl::Variant());
            p.CreateParam(u"cnpj"_s).SetAsString(V.CnpjEmitente);
            p.CreateParam(u"nome"_s).SetAsString(V.NomeEmitente);
            F.Data_Base.Execute(
                u"insert into korda_fis.mde_consultaretorno (id_mdeconsultaretorno, codigo_empresa, nsu, "
                u"chave, "
                u"handle, dhemi, tipo_consulta, serie, nnf, situacao_nfe, valor_total, cnpj_emitente, "
                u"nome_emitente, cienciaoperacao_confirmada, xml_download, xml_exportado, "
                u"arquivo_xml_invalido, "
                u"data_hora_criacao, webservice_retorno, chave_importadamanual, ignorar_importacao, "
                u"origem_xml)\n"
                u"values (:id, :empresa, 99999, :chave, '99999', :dhemi, upper(:tipo), :serie, :nnf, "
                u"'AUTORIZADA', :valor, :cnpj, :nome, 'S', 'S', 'S', 'N', sysdate, 'Importaçao Manual', 'N', "
                u"0, "
                u"'M')"_s,
                p);
            gravaXml(rtl::Variant(id));
        });
        Registra(u"Importada a chave "_s + V.Chave + u"com sucesso"_s, Qt::darkGreen);
        return;
    }
    EmUmaTransacao(F.Data_Base, [&] {
        gravaXml(retorno);
        db::Params p;
        p.CreateParam(u"id"_s).SetValue(retorno);
        F.Data_Base.Execute(
            u"update korda_fis.mde_consultaretorno set cienciaoperacao_confirmada = 'S', "
            u"xml_download = 'S', xml_exportado = 'S', arquivo_xml_invalido = 'N', origem_xml = "
            u"'M', ignorar_importacao = 0 where id_mdeconsultaretorno = :id"_s,
            p);
    });
    Registra(u"Importada a chave "_s + V.Chave + u" com retorno DFe com sucesso"_s, Qt::darkGreen);
}

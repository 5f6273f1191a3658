/*
 * Builds a template's stored queries as live data sets and turns them into filled office documents
 * or a report. Monta reads the query rows and links details to their masters; the sets it keeps in
 * m_consultas are the state both roads share. On the office road, GravaArquivoModelo yields the
 * package path, PreencheDocumentos writes copies of it from the top-level sets, and
 * ImprimeDocumentos sends documents out as PDF. On the report road, Monta must run with Relatorio
 * true and LigaRelatorio must bind the sources, because ExecutaRelatorioModelo only opens the sets
 * and runs the report.
 */
#include "module/printing/U_ModeloDocumento.h"

#include "module/framework/C_Print_Form.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/framework/U_RotinasGlobais_Texto.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/WorkUnit.h"
#include "platform/office/OfficeError.h"
#include "platform/office/Suite.h"
#include "platform/office/TextDocument.h"
#include "platform/os/OsError.h"
#include "platform/os/PrintQueue.h"
#include "platform/os/PrivateFolder.h"
#include "platform/os/Shell.h"
#include "platform/report/Controls.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

db::Database* banco()
{
    return &BancoPorAlias(QString::fromUtf16(AliasBancoDados));
}

// The match is exact, case and accent included. The flag conhecido lets Monta leave a parameter's
// own type alone for an unlisted TIPO, instead of forcing Unknown on it.
db::FieldType tipoParametro(const QString& TIPO, bool& conhecido)
{
    conhecido = true;
    if (TIPO == u"Caracter")
        return db::FieldType::String;
    if (TIPO == u"Numérico")
        return db::FieldType::Float;
    if (TIPO == u"Data")
        return db::FieldType::DateTime;
    conhecido = false;
    return db::FieldType::Unknown;
}

// Recurses through the sub-report controls of each band, so nested reports are bound at any depth.
// A source name that matches no query, or a query built without a pipeline, leaves that report's
// source as it was.
void ligaFontes(report::Report& relatorio, const TDadosModelo& dados)
{
    if (TConsultaModelo* c = dados.Consulta(relatorio.sourceName); c && c->Pipeline)
        relatorio.setSource(c->Pipeline.get());
    for (report::Band* band : relatorio.bands())
        for (const auto& control : band->controls())
            if (control->kind() == report::SubReport::Kind)
                ligaFontes(static_cast<report::SubReport&>(*control).report(), dados);
}

} // namespace

TDadosModelo::TDadosModelo(QString PrefixoQuery)
    : m_prefixo(std::move(PrefixoQuery))
{
}

void TDadosModelo::Monta(double IdModelo, bool Relatorio, const std::vector<TParametroModelo>& Parametros)
{
    // A second call must start from an empty list, or the old sets would stay beside the new ones
    // under the same names.
    Remove();
    db::Query consultas(banco());
    // NVL turns a missing master into 0, the value TopLevel tests for, and the same expression in
    // the ORDER BY puts the top-level queries in front.
    consultas.SQL.SetText(
        u"SELECT ID_MODELO_DOCUMENTO_QUERY, NOME, COMANDO_SQL, NVL(ID_QUERY_MASTER, 0) AS ID_QUERY_MASTER "
        u"/*PRG #7730*/ FROM KORDA.MODELO_DOCUMENTO_QUERY WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO "
        u"AND NVL(PESQUISA, 0) = 0 ORDER BY NVL(ID_QUERY_MASTER, 0), ID_MODELO_DOCUMENTO_QUERY"_s);
    consultas.ParamByName(u"ID_MODELO_DOCUMENTO"_s).SetAsFloat(IdModelo);
    consultas.Open();
    for (; !consultas.Eof(); consultas.Next()) {
        auto c = std::make_unique<TConsultaModelo>();
        c->NOME = consultas.FieldByName(u"NOME"_s).AsString().trimmed();
        c->ID_MODELO_DOCUMENTO_QUERY = consultas.FieldByName(u"ID_MODELO_DOCUMENTO_QUERY"_s).AsFloat();
        c->ID_QUERY_MASTER = consultas.FieldByName(u"ID_QUERY_MASTER"_s).AsFloat();
        c->Query = std::make_unique<db::Query>(banco());
        c->Query->Name = m_prefixo + c->NOME;
        c->Query->SQL.SetText(consultas.FieldByName(u"COMANDO_SQL"_s).AsString());
        for (const TParametroModelo& p : Parametros) {
            db::Param* alvo = nullptr;
            // Names are compared in capitals, so "data_ini" in the SQL matches "DATA_INI" in the
            // row. A parameter row that this query does not use is passed over.
            for (int i = 0; i < c->Query->Params.Count(); ++i)
                if (c->Query->Params[i].Name().toUpper() == p.NOME.toUpper()) {
                    alvo = &c->Query->Params[i];
                    break;
                }
            if (!alvo)
                continue;
            bool conhecido = false;
            const db::FieldType tipo = tipoParametro(p.TIPO, conhecido);
            if (conhecido)
                alvo->SetDataType(tipo);
            // An internal parameter gets its type here but no value; VALOR_DEFAULT is not applied
            // to it.
            if (!p.PARAMETRO_INTERNO)
                alvo->SetValue(rtl::Variant(p.VALOR_DEFAULT));
        }
        // Masters come first, so a detail finds its master's data source.
        if (!c->TopLevel())
            for (const auto& m : m_consultas)
                if (m->ID_MODELO_DOCUMENTO_QUERY == c->ID_QUERY_MASTER) {
                    // NomeMaster is filled only when the master was found; Componentes relies on
                    // it to decide whether to list a master name. A detail without a match still
                    // counts as a detail, since TopLevel looks at the id.
                    c->NomeMaster = m->NOME;
                    c->Query->SetDataSource(m->Fonte.get());
                }
        c->Fonte = std::make_unique<db::DataSource>(c->Query.get());
        if (Relatorio)
            c->Pipeline = std::make_unique<report::DatasetRowSource>(*c->Query);
        // The list holds pointers, so a set's address stays fixed while the list grows. What
        // Consulta returns is therefore good until Remove.
        m_consultas.push_back(std::move(c));
    }
}

void TDadosModelo::Remove()
{
    // Details go before their masters, whose data sources they hold.
    while (!m_consultas.empty()) {
        auto& c = m_consultas.back();
        // The pipeline refers to the query object, so it goes first.
        c->Pipeline.reset();
        if (c->Query)
            c->Query->Close();
        c->Query.reset();
        c->Fonte.reset();
        m_consultas.pop_back();
    }
}

TConsultaModelo* TDadosModelo::Consulta(const QString& NOME) const
{
    for (const auto& c : m_consultas)
        if (c->NOME.compare(NOME, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

QStringList TDadosModelo::Componentes() const
{
    QStringList nomes;
    for (const auto& c : m_consultas) {
        // With the prefix "RBqry_", a detail ITENS of master NOTA gives "RBqry_ITENS",
        // "RBds_ITENS" and "rbMasterDs_NOTA", plus "RBpp_ITENS" in a report. Two details of one
        // master list the master's name twice.
        nomes << m_prefixo + c->NOME << u"RBds_"_s + c->NOME;
        if (!c->NomeMaster.isEmpty())
            nomes << u"rbMasterDs_"_s + c->NomeMaster;
        if (c->Pipeline)
            nomes << u"RBpp_"_s + c->NOME;
    }
    return nomes;
}

void TDadosModelo::LigaRelatorio(report::Report& Relatorio) const
{
    ligaFontes(Relatorio, *this);
}

QString PastaModelos()
{
    return os::processFolder();
}

QString CaminhoArquivoModelo(const QString& NOME_ARQUIVO, const QString& Pasta)
{
    QString nome = NOME_ARQUIVO;
    // Backslashes become slashes first, so that one cut at the last slash serves both path styles:
    // "C:\Modelos\contrato.odt" is reduced to "contrato.odt".
    nome.replace(u'\\', u'/');
    nome = NomeArquivoValido(nome.section(u'/', -1).trimmed());
    // These names would point at the folder itself or its parent rather than at a file in it.
    if (nome.isEmpty() || nome == u"." || nome == u"..")
        nome = u"modelo"_s;
    return Pasta + u'/' + nome;
}

QString GravaArquivoModelo(const QByteArray& MODELO, const QString& NOME_ARQUIVO)
{
    // A folder of the run's own: two templates whose stored names end alike
    // never fill, show or print each other's file.
    QString pasta;
    // A folder failure is passed on as office::Error, so callers have one error type to catch for
    // it and for the write below.
    try {
        pasta = os::newRunFolder();
    } catch (const os::Error& e) {
        throw office::Error(e.message());
    }
    const QString caminho = CaminhoArquivoModelo(NOME_ARQUIVO, pasta);
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(MODELO) != MODELO.size())
        throw office::Error(u"Não foi possível gravar o modelo %1."_s.arg(caminho));
    // Closing flushes the buffered bytes, so the package check and the suite read the whole file.
    arquivo.close();
    if (office::isTextPackage(caminho))
        return caminho;
    // The suite is asked for only past the check above, so an ODT or DOCX template gets through
    // here without one installed.
    office::Suite* suite = office::suite();
    if (!suite)
        throw office::Error(u"O modelo %1 não é um documento ODT ou DOCX."_s.arg(caminho));
    // An old binary document: the suite turns it into ODT once, beside it.
    return suite->convert(caminho, u"odt"_s, pasta + u"/convertidos"_s);
}

QStringList PreencheDocumentos(const QString& ArquivoModelo, const TDadosModelo& Dados, int& Numero,
                               bool Reabre)
{
    QStringList documentos;
    // Read once, on the first row: a template with no rows is never opened.
    std::optional<office::TextDocument> modelo;
    bool temTopo = false;
    for (const auto& c : Dados.Consultas()) {
        if (!c->TopLevel())
            continue;
        // Set even when the query has no rows: such a template gives no document at all, unlike
        // one without top-level queries, which gives itself.
        temTopo = true;
        if (Reabre)
            c->Query->Close();
        if (!c->Query->Active())
            c->Query->Open();
        // A set that was already open may stand on a later row, and the loop must begin at the
        // first.
        c->Query->First();
        // The same fields on every row: the names once, the values per row.
        office::PlaceholderValues valores;
        for (int i = 0; i < c->Query->FieldCount(); ++i)
            valores.emplace_back(c->Query->Fields(i).FieldName().toUpper(), QString());
        for (; !c->Query->Eof(); c->Query->Next()) {
            for (int i = 0; i < c->Query->FieldCount(); ++i)
                valores[std::size_t(i)].second = c->Query->Fields(i).AsString();
            if (!modelo)
                modelo.emplace(ArquivoModelo);
            const QString extensao = modelo->kind() == office::PackageKind::Docx ? u".docx"_s : u".odt"_s;
            // The number follows the full template path: "contrato.odt" with Numero at 1 gives
            // "contrato.odt1.odt" and leaves Numero at 2. Since the caller keeps the counter,
            // later calls do not reuse a name.
            const QString caminho = ArquivoModelo + QString::number(Numero++) + extensao;
            modelo->saveFilledAs(valores, caminho);
            documentos << caminho;
        }
    }
    if (!temTopo) {
        // The unfilled template counts as a document too, though its path carries no number.
        ++Numero;
        documentos << ArquivoModelo;
    }
    return documentos;
}

void GravaListaModelo(int Chave, const QStringList& Itens)
{
    db::Database& base = *banco();
    // The clearing and the inserts share this unit, so the old lines go only if the new ones are
    // all in. An empty Itens just clears the key.
    db::WorkUnit unidade(base, u"LISTA_MODELO"_s);
    LimpaClausulaIn(Chave);
    db::Query insere(&base);
    insere.SQL.SetText(u"INSERT INTO KORDA.CLAUSULA_IN ( CHAVE , CARACTER ) VALUES ( :CHAVE , :DADOS )"_s);
    insere.Prepare();
    insere.ParamByName(u"CHAVE"_s).SetAsInteger(Chave);
    // Key and statement stay the same for the whole list; only this value changes between
    // executions.
    db::Param& dados = insere.ParamByName(u"DADOS"_s);
    for (const QString& item : Itens) {
        dados.SetAsString(item);
        insere.ExecSQL();
    }
    unidade.commit();
}

void ExecutaRelatorioModelo(TF_Print_Form5& Form, report::Report& Relatorio, const TDadosModelo& Dados,
                            bool Imprimir)
{
    // Sets that are already open are used as they are, without running their SQL again.
    for (const auto& c : Dados.Consultas())
        if (!c->Query->Active())
            c->Query->Open();
    if (Imprimir)
        ImprimeDocumento(report::generate(Relatorio), &Form);
    else
        Form.Preview(&Form, Relatorio);
}

void ImprimeDocumentos(const QStringList& Documentos, const QString& Impressora, int Copias)
{
    office::Suite* suite = office::suite();
    // Without an office suite nothing is printed and the caller gets no error.
    if (!suite)
        return;
    for (const QString& documento : Documentos) {
        // The try sits inside the loop so that one document's failure does not stop those after
        // it.
        try {
            // Beside the document, in its run's folder.
            const QString pasta = QFileInfo(documento).absolutePath() + u"/impressao"_s;
            const QString pdf = suite->convert(documento, u"pdf"_s, pasta);
            const QString job =
                os::shell().printJob(pdf, os::PrintOptions{Impressora, Copias < 1 ? 1 : Copias, false});
            // The next document is not converted or sent until this wait ends.
            os::waitForPrintJob(Impressora, job, EsperaMaximaImpressao);
        } catch (const office::Error&) {
        } catch (const os::Error&) {
        }
    }
}

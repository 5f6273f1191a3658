/*
 * Sends a trip to Ravex in dependency order (trip, deliveries, invoices, invoice items) and can
 * cancel it again. EnviaViagemRavex drives the sending; each call fills a TChamadaRavex with
 * lambdas for path, body, storing and logging, and hands it to ChamadaRavex. The lambdas read the
 * current rows of the form's queries and the vSequencial fields, so the loops must position both
 * before a call. An identifier stored for a document marks it as sent, which lets a later run pick
 * up only what is pending. Refusals of a trip or a delivery travel through the shared vErro flag.
 */
#include "module/framework/U_RotinasGlobais.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexCampos.h"
#include "module/integration/U_IntegracaoMonitoramentoViagens_RavexSql.h"
#include "module/integration/Webhooks_API_Json.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

// Builds the trip's JSON from the current row of Q_ViagemFaturada, so AbreTrip has to have opened
// that query for the right trip first. Apart from the two time estimates and a few constants, the
// values are columns turned into text by TextoRavex.
QString TF_IntegracaoMonitoramentoViagens::CorpoViagemFaturada()
{
    const db::Query* q = Q_ViagemFaturada;
    const auto s = [q](const char* campo) { return TextoRavex(q, campo); };
    TJsonOrdenado j;
    j.AddString(QStringLiteral("identificador"), s("IDENTIFICADOR"));
    j.AddString(QStringLiteral("estimativaInicio"), TextoIsoUtc(DataHoraServidor()));
    // The server clock is read a second time here, so the end is that later reading plus 1 and can
    // differ slightly from the start plus 1.
    j.AddString(QStringLiteral("estimativaFim"), TextoIsoUtc(DataHoraServidor() + 1));
    j.AddString(QStringLiteral("temperaturaMinima"), s("TEMPERATURAMINIMA"));
    j.AddString(QStringLiteral("temperaturaMaxima"), s("TEMPERATURAMAXIMA"));
    j.AddString(QStringLiteral("produto"), QString());
    j.AddString(QStringLiteral("observacoes"), QString());
    j.AddString(QStringLiteral("tipo"), s("TIPO"));
    j.AddString(QStringLiteral("pesoBrutoTotal"), s("PESOBRUTOTOTAL"));
    j.AddString(QStringLiteral("pesoLiquidoTotal"), s("PESOLIQUIDOTOTAL"));
    j.AddString(QStringLiteral("valor"), s("VALOR"));
    j.AddString(QStringLiteral("numeroOrdemCarregamento"), QString());
    j.AddString(QStringLiteral("kmEstimado"), s("KMESTIMADO"));
    j.AddString(QStringLiteral("quantidadeCaixas"), s("QUANTIDADECAIXAS"));
    // JSON booleans are bare words without quotes, so this flag and computarIndicador go through
    // AddNumeroTexto and not AddString.
    j.AddNumeroTexto(QStringLiteral("possuiOrdemEspecial"), QStringLiteral("false"));
    j.AddString(QStringLiteral("divisaoEmpresarial"), s("DIVISAOEMPRESARIAL"));
    j.AddNumeroTexto(QStringLiteral("computarIndicador"), QStringLiteral("true"));
    j.AddString(QStringLiteral("origemId"), s("ORIGEMID"));
    j.AddString(QStringLiteral("destinoId"), s("DESTINOID"));
    j.AddString(QStringLiteral("tabelaFreteId"), s("TABELAFRETEID"));
    j.AddString(QStringLiteral("motoristaId"), s("MOTORISTAID"));
    j.AddString(QStringLiteral("embarcadorId"), s("ID_EMBARCADOR_RAVEX"));
    j.AddString(QStringLiteral("unidadeId"), s("UNIDADEID"));
    j.AddString(QStringLiteral("cooperativaId"), s("COOPERATIVAID"));
    j.AddString(QStringLiteral("transportadoraId"), s("TRANSPORTADORAID"));
    j.AddString(QStringLiteral("veiculoId"), s("VEICULOID"));
    j.AddString(QStringLiteral("viagemPlanejadaId"), s("VIAGEMPLANEJADAID"));
    j.AddString(QStringLiteral("projetoId"), s("PROJETOID"));
    return j.ToJson();
}

// Asks for the trip by its own IDENTIFICADOR, not by the identifier Ravex gave it, so it also
// works for a trip that has not been sent yet.
bool TF_IntegracaoMonitoramentoViagens::localizarViagemFaturadaIdentificador(double AIdAPI,
                                                                             const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Localizando Viagem Faturada");
    c.Nome = QStringLiteral("localizarViagemFaturadaIdentificador");
    c.Sinaliza = true;
    c.Metodo = "GET";
    c.Caminho = [this](const QString& url) -> QString {
        // The identifier is appended to the end of the configured address; the other calls replace
        // named markers inside theirs. It is URL-encoded because it is free text from a column,
        // where a slash or a space would change the path.
        return url + QString::fromLatin1(net::urlEncode(TextoRavex(Q_ViagemFaturada, "IDENTIFICADOR")));
    };
    c.LinhaSucesso = QStringLiteral("Viagem Faturada encontrada");
    c.LogIdentificador = QStringLiteral("Localiza Viagem Faturada");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_ViagemFaturada, "IDENTIFICADOR"); };
    // Not finding the trip is an expected answer before the first sending. It returns true and
    // leaves vErro alone, because EnviaViagemRavex stops on a false result and would then never
    // reach enviarViagemFaturada for a new trip.
    c.NaoSucesso = [this](const TResposta&, const QString&) {
        exibirLog(QStringLiteral("Viagem Faturada não encontrada"), ui::clHighlight);
        return true;
    };
    c.Excecao = TChamadaRavex::FalsoErro;
    c.FalhaIdentificador = QStringLiteral("Localiza Viagem Faturada Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Localiza Viagem Faturada - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// Sends the open trip and stores the identifier that comes back under vSequencialRomaneio, which
// must already hold the trip's number.
bool TF_IntegracaoMonitoramentoViagens::enviarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Enviando Viagem Faturada");
    c.Nome = QStringLiteral("enviarViagemFaturada");
    c.Sinaliza = true;
    c.Corpo = [this] { return CorpoViagemFaturada(); };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaViagem, id, vSequencialRomaneio); };
    c.LinhaSucesso = QStringLiteral("Viagem Faturada enviada com sucesso");
    c.LogIdentificador = QStringLiteral("Confirmação de Envio de Viagem Faturada Concluído");
    // A refusal returns true but raises vErro, so a caller has to look at the flag as well as at
    // the result before going on to the deliveries.
    c.NaoSucesso = [this](const TResposta& r, const QString&) {
        exibirLog(Mascara(r.texto), ui::clRed);
        vErro = true;
        return true;
    };
    c.Excecao = TChamadaRavex::FalsoErro;
    c.FalhaIdentificador = QStringLiteral("Envio de Viagem Faturada Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio de Viagem Faturada - ");
    c.FalhaFim = ravexcampos::Verique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// Looks up the delivery on the current row of Q_Entregas within the trip on the current row of
// Q_ViagemFaturada; both queries must be open and positioned.
bool TF_IntegracaoMonitoramentoViagens::localizarEntrega(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Nome = QStringLiteral("localizarEntrega");
    c.Sinaliza = true;
    c.Metodo = "GET";
    c.Caminho = [this](const QString& url) -> QString {
        // The inner call fills in the trip and the outer one the reference point. With
        // ID_MONITORAMENTO 51 and PONTOREFERENCIAID 7, the two markers in the address become 51
        // and 7. The trip must have its Ravex identifier by now, or the path names no trip.
        return ravexcampos::comValor(ravexcampos::comValor(url, QStringLiteral(":id_viagem_monitoramento"),
                                                           TextoRavex(Q_ViagemFaturada, "ID_MONITORAMENTO")),
                                     QStringLiteral(":id_integracao_ravex_pedido"),
                                     TextoRavex(Q_Entregas, "PONTOREFERENCIAID"));
    };
    c.LinhaSucesso = QStringLiteral("Entrega encontrada");
    c.LogIdentificador = QStringLiteral("Localiza Entrega");
    c.LogChave = [this](const QString&) { return TextoRavex(Q_ViagemFaturada, "IDENTIFICADOR"); };
    // As with the trip, a delivery that is not found is only logged: it is the normal state of one
    // about to be sent, and vErro would block enviarEntrega.
    c.NaoSucesso = [this](const TResposta&, const QString&) {
        exibirLog(QStringLiteral("Entrega não encontrada"), ui::clHighlight);
        return true;
    };
    c.Excecao = TChamadaRavex::FalsoErro;
    c.FalhaIdentificador = QStringLiteral("Localiza Entrega Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Localiza Entrega - ");
    c.FalhaFim = ravexcampos::Verifique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// Sends the delivery on the current row of Q_Entregas. The caller sets vSequencialPedido from that
// same row first, since the body comes from the row while the returned identifier is stored under
// the field; if they disagreed, the identifier would land on another order.
bool TF_IntegracaoMonitoramentoViagens::enviarEntrega(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Nome = QStringLiteral("enviarEntrega");
    c.Sinaliza = true;
    c.Caminho = [this](const QString& url) -> QString {
        return ravexcampos::comValor(url, QStringLiteral(":id_viagem_monitoramento"),
                                     TextoRavex(Q_ViagemFaturada, "ID_MONITORAMENTO"));
    };
    c.Corpo = [this] {
        const auto s = [this](const char* campo) { return TextoRavex(Q_Entregas, campo); };
        TJsonOrdenado j;
        j.AddString(QStringLiteral("sequencia"), s("SEQUENCIA"));
        j.AddString(QStringLiteral("quantidadeEstimadaNotasFiscais"), s("QUANTIDADEESTIMADANOTASFISCAIS"));
        j.AddString(QStringLiteral("latitude"), s("LATITUDE"));
        j.AddString(QStringLiteral("longitude"), s("LONGITUDE"));
        j.AddNull(QStringLiteral("dataEstimadaInicioEntrega"));
        j.AddNull(QStringLiteral("dataEstimadaFimEntrega"));
        j.AddString(QStringLiteral("pesoBruto"), s("PESO_BRUTO"));
        j.AddString(QStringLiteral("pesoLiquido"), s("PESO_LIQUIDO"));
        j.AddNumero(QStringLiteral("cubagem"), 0);
        j.AddString(QStringLiteral("tipoCliente"), s("TIPOCLIENTE"));
        j.AddString(QStringLiteral("cidade"), s("CIDADE"));
        j.AddString(QStringLiteral("bairro"), s("BAIRRO"));
        j.AddString(QStringLiteral("pontoReferenciaId"), s("PONTOREFERENCIAID"));
        j.AddNull(QStringLiteral("agendamentoDataHora"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaEntrega, id, vSequencialPedido); };
    c.LinhaSucesso = QStringLiteral("Entrega enviada com sucesso");
    c.LogIdentificador = QStringLiteral("Confirmação de Envio de Entrega Concluído");
    c.LogChave = [this](const QString&) { return JsonNumero(vSequencialPedido); };
    // Raising vErro here keeps EnviaViagemRavex from sending further deliveries while it is set,
    // and from starting on the invoices after the loop.
    c.NaoSucesso = [this](const TResposta& r, const QString&) {
        exibirLog(Mascara(r.texto), ui::clRed);
        vErro = true;
        return true;
    };
    c.Excecao = TChamadaRavex::FalsoErro;
    c.FalhaIdentificador = QStringLiteral("Envio de Entrega Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio de Entrega - ");
    c.FalhaFim = ravexcampos::Verique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// The current invoice's own trip and delivery go into its path and its
// items' paths, whichever delivery the deliveries' loop ended on.
bool TF_IntegracaoMonitoramentoViagens::enviarNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    m_viagemNota = TextoRavex(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO");
    m_entregaNota = TextoRavex(Q_NotasFiscais, "NUMEROPEDIDO");
    // Emptied so that the previous invoice's identifier cannot slip into the item paths of this
    // one; Grava fills it again once this invoice has been accepted.
    m_idNota.clear();
    TChamadaRavex c;
    c.Nome = QStringLiteral("enviarNotasFiscais");
    c.Caminho = [this](const QString& url) -> QString {
        return ravexcampos::comValor(
            ravexcampos::comValor(url, QStringLiteral(":id_viagem_monitoramento"), m_viagemNota),
            QStringLiteral(":id_entrega_monitoramento"), m_entregaNota);
    };
    c.Corpo = [this] {
        const auto s = [this](const char* campo) { return TextoRavex(Q_NotasFiscais, campo); };
        TJsonOrdenado j;
        j.AddString(QStringLiteral("sequencia"), s("SEQUENCIA"));
        j.AddString(QStringLiteral("numero"), s("NUMERO"));
        j.AddString(QStringLiteral("serie"), s("SERIE"));
        j.AddString(QStringLiteral("tipoOperacao"), s("TIPOOCORRENCIA"));
        j.AddNull(QStringLiteral("estimativaInicio"));
        j.AddNull(QStringLiteral("estimativaFim"));
        j.AddString(QStringLiteral("pesoBruto"), s("PESOBRUTO"));
        j.AddString(QStringLiteral("pesoLiquido"), s("PESOLIQUIDO"));
        j.AddNumero(QStringLiteral("cubagem"), 0);
        j.AddString(QStringLiteral("valor"), s("VALOR"));
        j.AddString(QStringLiteral("quantidadeCaixas"), s("QUANTIDADECAIXAS"));
        j.AddNull(QStringLiteral("observacoes"));
        j.AddNull(QStringLiteral("numeroOrdem"));
        j.AddNumeroTexto(QStringLiteral("ordemEspecial"), QStringLiteral("false"));
        // The three Cte fields go together and depend on NUMEROCTE alone. With a number but no
        // DATAEMISSAOCTE, the body has numeroCte, an empty dataEmissaoCte and valorCte; without a
        // number, none of the three keys appears.
        if (!ravexcampos::nulo(Q_NotasFiscais, "NUMEROCTE")) {
            j.AddString(QStringLiteral("numeroCte"), s("NUMEROCTE"));
            j.AddString(
                QStringLiteral("dataEmissaoCte"),
                ravexcampos::nulo(Q_NotasFiscais, "DATAEMISSAOCTE")
                    ? QString()
                    : TextoIsoUtc(
                          Q_NotasFiscais->FieldByName(QStringLiteral("DATAEMISSAOCTE")).AsDateTime()));
            j.AddString(QStringLiteral("valorCte"), s("VALORCTE"));
        }
        j.AddString(QStringLiteral("remetenteId"), s("REMETENDEID"));
        j.AddString(QStringLiteral("quantidadeEstimadaItens"), s("QUANTIDADEESTIMADAITENS"));
        j.AddNumero(QStringLiteral("gerenteId"), 0);
        j.AddNumero(QStringLiteral("supervisorId"), 0);
        j.AddNumero(QStringLiteral("vendedorId"), 0);
        j.AddString(QStringLiteral("numeroPedido"), s("NUMEROPEDIDO"));
        return j.ToJson();
    };
    // The identifier is stored in the database for later runs and kept in m_idNota for this one,
    // because Q_NotasFiscais was opened before the invoice had an identifier and the item paths
    // need it at once.
    c.Grava = [this](const QString& id) {
        GravaRavex(ravexsql::GravaNotaFiscal, id, vSequencialNota);
        m_idNota = id;
    };
    c.LinhaSucesso = QStringLiteral("Nota Fiscal enviada com sucesso");
    c.LogIdentificador = QStringLiteral("Confirmação de Envio de Nota Fiscal Concluído");
    c.LogChave = [this](const QString&) { return JsonNumero(vSequencialNota); };
    // The items hang below the invoice in Ravex, so they can go only after Grava has set m_idNota.
    // AbreItensNota comes first because EnviaItensPendentesNota walks whatever the items query
    // holds, which would otherwise be another invoice's items.
    c.Depois = [this, AIdAPI] {
        AbreItensNota();
        exibirLog(QStringLiteral("Enviando Itens da Nota Fiscal"), ui::clBlack);
        EnviaItensPendentesNota(AIdAPI);
    };
    c.Excecao = TChamadaRavex::Falso;
    c.FalhaIdentificador = QStringLiteral("Envio de Notas Fiscais Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio de Notas Fiscais - ");
    c.FalhaFim = ravexcampos::Verique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// The items of the open invoice that Ravex does not have yet; a refused one
// ends the loop.
void TF_IntegracaoMonitoramentoViagens::AbreItensNota()
{
    // Closed first so that Open runs the query again with the new parameters. The rows follow
    // vSequencialNota, vSequencialRomaneio and vCodigoEmpresa as they stand now, so the caller
    // must set the invoice number before calling.
    Q_ItensNotasFiscais->Close();
    Q_ItensNotasFiscais->ParamByName(QStringLiteral("id_nota_fiscal")).SetAsFloat(vSequencialNota);
    Q_ItensNotasFiscais->ParamByName(QStringLiteral("sequencial_romaneio")).SetAsFloat(vSequencialRomaneio);
    Q_ItensNotasFiscais->ParamByName(QStringLiteral("codigo_empresa")).SetAsInteger(vCodigoEmpresa);
    // The same company value fills two differently named parameters of the query, so both must be
    // set on each opening.
    Q_ItensNotasFiscais->ParamByName(QStringLiteral("empresa_todas")).SetAsInteger(vCodigoEmpresa);
    Q_ItensNotasFiscais->Open();
}

// Walks the items opened by AbreItensNota and sends those without an ID_INTEGRACAO_MONITORAMENTO.
// It returns false at the first item whose call returns false, leaving the rest for a later run,
// and true when the end is reached, also for an invoice with no items. The m_viagemNota,
// m_entregaNota and m_idNota fields must already belong to this invoice.
bool TF_IntegracaoMonitoramentoViagens::EnviaItensPendentesNota(double AIdAPI)
{
    for (Q_ItensNotasFiscais->First(); !Q_ItensNotasFiscais->Eof(); Q_ItensNotasFiscais->Next()) {
        const QString item = TextoRavex(Q_ItensNotasFiscais, "ID_ITEM_NOTA");
        // Skipping sent items makes a repeated run harmless to them: of three items where the
        // first has an identifier, only the second and third are sent.
        if (!ravexcampos::nulo(Q_ItensNotasFiscais, "ID_INTEGRACAO_MONITORAMENTO")) {
            exibirLog(QStringLiteral("Item Nota Fiscal: ") + item +
                          QStringLiteral(" já está integrado com Ravex"),
                      ui::clHighlight);
            continue;
        }
        // Set before the call because enviarItensNotasFiscais stores the returned identifier and
        // writes its log key by this number, not by the row.
        vSequencialItemNota = Q_ItensNotasFiscais->FieldByName(QStringLiteral("ID_ITEM_NOTA")).AsFloat();
        exibirLog(QStringLiteral("Item Nota Fiscal: ") + item, ui::clBlack);
        if (!enviarItensNotasFiscais(AIdAPI, QStringLiteral("enviarItensNotasFiscais")))
            return false;
    }
    return true;
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensNotasFiscais(double AIdAPI, const QString& ARecurso)
{
    TChamadaRavex c;
    c.Nome = QStringLiteral("enviarItensNotasFiscais");
    c.Caminho = [this](const QString& url) -> QString {
        // Three nested replacements, innermost first: trip, delivery, invoice. They use the saved
        // m_ fields and not Q_NotasFiscais, since an invoice sent a moment ago has its identifier
        // only in m_idNota as far as the already opened row is concerned.
        return ravexcampos::comValor(
            ravexcampos::comValor(
                ravexcampos::comValor(url, QStringLiteral(":id_viagem_monitoramento"), m_viagemNota),
                QStringLiteral(":id_entrega_monitoramento"), m_entregaNota),
            QStringLiteral(":id_integracao_monitoramento_nota"), m_idNota);
    };
    c.Corpo = [this] {
        const auto s = [this](const char* campo) { return TextoRavex(Q_ItensNotasFiscais, campo); };
        TJsonOrdenado j;
        j.AddString(QStringLiteral("sequencia"), s("SEQUENCIA"));
        j.AddString(QStringLiteral("referenciaItem"), s("REFERENCIAITEM"));
        j.AddString(QStringLiteral("descricaoItem"), s("DESCRICAOITEM"));
        j.AddString(QStringLiteral("unidade"), s("UNIDADE"));
        j.AddString(QStringLiteral("valorUnitario"), s("VALORUNITARIO"));
        j.AddString(QStringLiteral("quantidade"), s("QUANTIDADE"));
        j.AddString(QStringLiteral("pesoBruto"), s("PESOBRUTO"));
        j.AddString(QStringLiteral("pesoLiquido"), s("PESOLIQUIDO"));
        j.AddString(QStringLiteral("prioridade"), s("PRIORIDADE"));
        j.AddNull(QStringLiteral("validoAte"));
        j.AddNull(QStringLiteral("dataFabricacao"));
        j.AddString(QStringLiteral("produtoId"), s("PRODUTOID"));
        return j.ToJson();
    };
    c.Grava = [this](const QString& id) { GravaRavex(ravexsql::GravaItemNota, id, vSequencialItemNota); };
    c.LinhaSucesso = QStringLiteral("Itens da Nota Fiscal enviado com sucesso...");
    c.LogIdentificador = QStringLiteral("Envio Itens da Nota Fiscal Concluído");
    c.LogChave = [this](const QString&) { return JsonNumero(vSequencialItemNota); };
    // Unlike the trip's and the delivery's handlers, this one logs the refusal without touching
    // vErro.
    c.NaoSucesso = [this](const TResposta& r, const QString&) {
        exibirLog(Mascara(r.texto), ui::clRed);
        return true;
    };
    c.Excecao = TChamadaRavex::Falso;
    c.FalhaIdentificador = QStringLiteral("Envio de Itens da Nota Fiscal Pendente");
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Envio de Itens da Nota Fiscal - ");
    c.FalhaFim = ravexcampos::Verique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// Cancels the trip in Ravex and then clears the stored identifiers of the trip and everything
// below it, which is what makes EnviaViagemRavex treat them as pending again.
bool TF_IntegracaoMonitoramentoViagens::cancelarViagemFaturada(double AIdAPI, const QString& ARecurso)
{
    // The path takes ID_MONITORAMENTO from this query, so it is opened anew to have the identifier
    // currently stored for the trip.
    AbreTrip(Q_ViagemFaturada);
    TChamadaRavex c;
    c.Inicio = QStringLiteral("Cancelando Viagem Faturada");
    c.Nome = QStringLiteral("cancelarViagemFaturada");
    c.Metodo = "PUT";
    c.Caminho = [this](const QString& url) -> QString {
        return ravexcampos::comValor(url, QStringLiteral(":id_viagem_monitoramento"),
                                     TextoRavex(Q_ViagemFaturada, "ID_MONITORAMENTO"));
    };
    c.Corpo = [] {
        TJsonOrdenado j;
        j.AddNumero(QStringLiteral("motivoId"), 20020);
        return j.ToJson();
    };
    // Every document of the trip counts as not sent again, all or none.
    c.Grava = [this](const QString&) {
        // A transaction is started only when none is open. Inside a caller's transaction, the
        // commit and the rollback are left to that caller, who must not have its own work ended
        // here.
        const bool propria = !m_banco->InTransaction();
        if (propria)
            m_banco->StartTransaction();
        try {
            GravaRavex(ravexsql::GravaViagem, QString(), vSequencialRomaneio);
            openQuerys(QStringLiteral("MonitoramentoRavex"));
            for (Q_Entregas->First(); !Q_Entregas->Eof(); Q_Entregas->Next()) {
                // The loops reuse the vSequencial fields of the sending path, so after a
                // cancellation these hold the last delivery, invoice and item visited.
                vSequencialPedido = Q_Entregas->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat();
                GravaRavex(ravexsql::GravaEntrega, QString(), vSequencialPedido);
            }
            for (Q_NotasFiscais->First(); !Q_NotasFiscais->Eof(); Q_NotasFiscais->Next()) {
                vSequencialNota = Q_NotasFiscais->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
                GravaRavex(ravexsql::GravaNotaFiscal, QString(), vSequencialNota);
                // Has to follow the assignment of vSequencialNota, which selects the items. For
                // two invoices with three items each, the query is opened twice and six items are
                // cleared. Items are cleared whether or not they had been sent.
                AbreItensNota();
                for (Q_ItensNotasFiscais->First(); !Q_ItensNotasFiscais->Eof(); Q_ItensNotasFiscais->Next()) {
                    vSequencialItemNota =
                        Q_ItensNotasFiscais->FieldByName(QStringLiteral("ID_ITEM_NOTA")).AsFloat();
                    GravaRavex(ravexsql::GravaItemNota, QString(), vSequencialItemNota);
                }
            }
            if (propria)
                m_banco->Commit();
        } catch (...) {
            // The try block also covers Commit, which can itself throw, so the state is checked
            // again before rolling back.
            if (propria && m_banco->InTransaction())
                m_banco->Rollback();
            // Rethrown so that a failed clearing is not taken for a finished one; this also tells
            // an outer transaction's owner to undo the work.
            throw;
        }
    };
    c.LinhaSucesso = QStringLiteral("Viagem Faturada cancelada com sucesso");
    c.LogIdentificador = QStringLiteral("Cancelamento Viagem Faturada Concluído");
    c.NaoSucesso = [this](const TResposta& r, const QString&) {
        // Only an explicit success of false has its answer shown; other answers that reach this
        // handler pass without a line in the log.
        if (getCamposJsonString(r.texto, QStringLiteral("success")) == u"false")
            exibirLog(Mascara(r.texto), ui::clRed);
        return true;
    };
    c.Excecao = TChamadaRavex::Falso;
    c.FalhaInicio = QStringLiteral("Atenção! Falha no Cancelamento da Viagem Faturada - ");
    c.FalhaFim = ravexcampos::Verique;
    return ChamadaRavex(AIdAPI, ARecurso, c);
}

// Sends whatever of the trip is still pending. It can be run again after a stop: documents with a
// stored identifier are skipped, and the work resumes at the first one without. Each level needs
// the identifiers of the one above, so a failed call returns at once.
void TF_IntegracaoMonitoramentoViagens::EnviaViagemRavex(double AIdAPI)
{
    AbreTrip(Q_ViagemFaturada);
    if (!localizarViagemFaturadaIdentificador(AIdAPI, QStringLiteral("localizarViagemFaturadaIdentificador")))
        return;
    // An identifier of 0 counts as not sent, as does an empty query; for instance, 0 leads to
    // enviarViagemFaturada, while 51 leads straight to the deliveries.
    const bool enviada = !Q_ViagemFaturada->IsEmpty() &&
                         Q_ViagemFaturada->FieldByName(QStringLiteral("ID_MONITORAMENTO")).AsFloat() != 0;
    if (!enviada) {
        if (!enviarViagemFaturada(AIdAPI, QStringLiteral("enviarViagemFaturada")))
            return;
    } else {
        exibirLog(QStringLiteral("Viagem já está integrado com Ravex"), ui::clHighlight);
    }
    // Needed besides the result check above, because a refused trip raises vErro while its handler
    // returns true. Without this, deliveries would be sent for a trip Ravex does not have.
    if (vErro)
        return;
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    for (Q_Entregas->First(); !Q_Entregas->Eof(); Q_Entregas->Next()) {
        // Read from the row before the calls, as enviarEntrega stores its identifier under this
        // number.
        vSequencialPedido = Q_Entregas->FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat();
        const QString pedido = JsonNumero(vSequencialPedido);
        exibirLog(QStringLiteral("Localizando Entrega: ") + pedido, ui::clBlack);
        if (!localizarEntrega(AIdAPI, QStringLiteral("localizarEntrega")))
            return;
        exibirLog(QStringLiteral("Enviando Entrega"), ui::clBlack);
        if (ravexcampos::nulo(Q_Entregas, "ID_ENTREGA_MONITORAMENTO") && !vErro) {
            exibirLog(QStringLiteral("Entrega do pedido: ") + pedido, ui::clBlack);
            if (!enviarEntrega(AIdAPI, QStringLiteral("enviarEntregas")))
                return;
        } else {
            // The conditional covers the whole text, since + binds tighter than ?:. Order 0 gives
            // the short sentence without a number; order 123 gives the one that names the order.
            exibirLog(vSequencialPedido == 0 ? QStringLiteral("Entrega já está integrado com Ravex")
                                             : QStringLiteral("Entrega do pedido: ") + pedido +
                                                   QStringLiteral(" já está integrado com Ravex"),
                      ui::clHighlight);
        }
    }
    if (vErro)
        return;
    // The invoices read the deliveries' identifiers just stored.
    openQuerys(QStringLiteral("MonitoramentoRavex"));
    exibirLog(QStringLiteral("Enviando Notas Fiscais"), ui::clBlack);
    for (Q_NotasFiscais->First(); !Q_NotasFiscais->Eof(); Q_NotasFiscais->Next()) {
        const QString documento = QStringLiteral("Nota Fiscal Documento: ") +
                                  TextoRavex(Q_NotasFiscais, "NUMERO") + QStringLiteral(" Série: ") +
                                  TextoRavex(Q_NotasFiscais, "SERIE");
        vSequencialNota = Q_NotasFiscais->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsFloat();
        // An invoice without an identifier is sent together with its items, by the Depois step of
        // enviarNotasFiscais, hence the continue: the code below is only for invoices Ravex
        // already has.
        if (ravexcampos::nulo(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA")) {
            exibirLog(documento, ui::clBlack);
            if (!enviarNotasFiscais(AIdAPI, QStringLiteral("enviarNotasFiscais")))
                return;
            continue;
        }
        exibirLog(documento + QStringLiteral(" já está integrado com Ravex"), ui::clHighlight);
        // enviarNotasFiscais does not run for this invoice, so the three values for the item paths
        // are taken from its row here. Left out, the pending items would be sent under the invoice
        // handled before.
        m_viagemNota = TextoRavex(Q_NotasFiscais, "ID_VIAGEM_MONITORAMENTO");
        m_entregaNota = TextoRavex(Q_NotasFiscais, "NUMEROPEDIDO");
        m_idNota = TextoRavex(Q_NotasFiscais, "ID_MONITORAMENTO_NOTA");
        // An earlier run may have stopped between an invoice and its last item, so the items of a
        // sent invoice are checked too.
        AbreItensNota();
        exibirLog(QStringLiteral("Verificando Itens Pendentes de Nota Fiscal Integrada"), ui::clBlack);
        if (!EnviaItensPendentesNota(AIdAPI))
            return;
    }
    exibirLog(QStringLiteral("Notas Fiscal Concluída"), ui::clGreen);
}

#pragma once

#include "platform/edoc/AuxiliaryLayout.h"

#include <QString>

#include <memory>

namespace report {
class Report;
class RowSource;
class MemoryRowSource;
} // namespace report

namespace edoc {

// The road DACTE on one A4 sheet per row of `cte`, in the blocks of the
// authorities' manual: the issuer and the title, the identification, the key
// (its bars and protocol on the authorised copy), the CT-e's kind and CFOP,
// the route and the five parties, the cargo and the insurer, the value
// components, the tax, the documents carried, the observations and the road
// modal (RNTRC, vehicles, toll vouchers, driver).
//
// The fields are read by these names: NOME_EMPRESA, LOGRADOURO_EMPRESA,
// FONE_EMPRESA, CEP_EMPRESA, MODELO_DOCUMENTO_FISCAL, SERIE,
// NUMERO_DOCUMENTO, DATA_EMISSAO (a date), CHAVE_ACESSO, DESCRICAO_TIPO_CTE,
// DESCRICAO_TIPO_SERVICO, DESCRICAO_TOMADOR, DESCRICAO_PAGAMENTO,
// CFOP_NATUREZA, ORIGEM_PRESTACAO, DESTINO_PRESTACAO; the sender's
// REMETENTE_RAZAO_SOCIAL, _LOGRADOURO, _CIDADE, _CEP, REM_CNPJ_CPF,
// REMETENTE_INSCRICAO_ESTADUAL, _UF, _PAIS, _FONE; the recipient's
// DESTINATARIO_RAZAO_SOCIAL, _LOGRADOURO, _CIDADE, _CEP, DEST_CNPJ_CPF,
// DESTINATARIO_INSCRI_ESTADUAL, _UF, _PAIS, _FONE; the shipper's and the
// receiver's EXPEDIDOR_ and RECEBEDOR_ RAZAO_SOCIAL, ENDERECO, CIDADE, CEP,
// CNPJ, INSCRICAO_ESTADUAL, UF, PAIS, FONE; the taker's TOMADOR_NOME,
// _CIDADE, _CEP, _LOGRADOURO, _UF, _PAIS, _DOCUMENTO, _INSCRICAO_ESTADUAL,
// _TELEFONE; PRODUTO_PREDOMINANTE, VALOR_TOTAL_CARGA, Q_CARGA,
// NOME_SEGURADORA, RESPONSAVEL, NUMERO_APOLICE, NUMERO_AVERBACAO,
// VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_PRESTACAO_SERV_RECEBER,
// DESCRICAO_CST_ICMS, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR,
// ICMS_ALIQUOTA_REDUCAO, VALOR_ICMS_ST, OBSERVACOES_GERAIS, MRODO_RNTRC,
// REGISTRO_CIOT, MRODO_LOTACAO_TEXTO, MRODO_DATA_PREVISAO_ENTREGA,
// CNPJ_FORNECEDOR, NUMERO_COMPROVANTE, CNPJ_RESPONSAVEL, NOME_MOTORISTA,
// CPF_MOTORISTA; the authorised copy also EMITENTE_DOCUMENTOS (the issuer's
// CNPJ and IE), PROTOCOLO and AMBIENTE (the homologation notice, or empty).
// The documents: TP_DOC, RETIRADA_CNPJ, DESC_NF, DESC_DOC_NFE,
// NFE_CHAVE_ACESSO (an NF-e prints its key line only); the components:
// DESCRICAO_TIPO_DESPESA, VALOR; the vehicles: TIPO_VEICULO, PLACA_VEICULO,
// UF, RNTRC_PROPRIETARIO.
//
// Bands "ppHeaderBand1" (page header, no height), "ppDetailBand4" (the CT-e)
// and, in the documents' sub-report, "ppDetailBand6"; the sheet box label
// "ppLabelPagina" and the logo "ppImageDacte" are the caller's to fill.
struct DacteSources {
    report::RowSource* cte = nullptr;
    report::RowSource* documents = nullptr;
    report::RowSource* components = nullptr;
    report::RowSource* vehicles = nullptr;
};

struct DacteOptions {
    AuxiliaryCopy copy = AuxiliaryCopy::Authorised;
    QString title = QStringLiteral("DACTE");
    QString subtitle = QStringLiteral("Documento Auxiliar de Conhecimento Transporte Eletrônico");
    // The national CT-e portal named in the consultation hint.
    QString portal = QStringLiteral("www.cte.fazenda.gov.br/portal");
};

void buildDacte(report::Report& r, const DacteSources& sources, const DacteOptions& options);

// The rows of the DACTE of a CT-e's XML (cteProc, or a bare CTe, layouts
// 3.00 and 4.00), read by the schema's paths; its protocol from protCTe.
struct DacteRows {
    std::unique_ptr<report::MemoryRowSource> cte, documents, components, vehicles;
    QString key;
    DacteSources sources() const;
};
// edoc::Error when the XML holds no CT-e.
DacteRows readDacte(const QString& xml);

} // namespace edoc

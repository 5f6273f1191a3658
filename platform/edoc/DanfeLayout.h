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

// The DANFE in portrait A4, one group of sheets per row of `nfe` (grouped on
// ID_NOTA_FISCAL): the issuer with the number, series and kind on every
// sheet; the recipient, the duplicates, the tax, the carrier and volumes
// once per document; the items; the additional information. The authorised
// copy adds the receipt stub (first sheet), the DANFE title, the key with
// its bars, the nature of the operation, the protocol and the issuer's
// registrations; the conference copy is marked across the recipient and the
// tax with the three words of "ppLabelDocumento", "ppLabelPara" and
// "ppLabelConferencia" ("Documento" "para" "Conferência").
//
// The fields: FANTASIA_EMIT, ENDERECO_REMETENTE, MUNICIPIO_EMIT,
// FONE_EMITENTE, NUMERO_DOCUMENTO, SERIE, TIPO_NOTA (1 outgoing, 2 entry),
// NOME_DEST, DATA_EMISSAO_NOTA, INSCRICAO_ESTADUAL_DEST, IEST,
// CNPJ_CPF_DESTINATARIO, DATA_SAIDA_ENTRADA_NOTA (a date),
// ENDERECO_DESTINATARIO, BAIRRO_DEST, CEP_DEST, HORA_SAIDA, MUNICIPIO_DEST,
// TELEFONE_DEST, UF_DEST; BASE_CALCULO_ICMS, VALOR_ICMS,
// BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST, TOTAL_PRODUTOS, VALOR_FRETE,
// VALOR_SEGURO, VALOR_DESCONTO, DESPESAS_ACESSORIAS, VALOR_IPI, VALOR_TOTAL;
// XNOME_TRANS, MODALIDADE_FRETES, PLACA, UF_PLACA, CPF_CNPJ_TRANSPORTADORA,
// XENDER_TRANS, XMUN_TRANS, UF, IE_TRANS, QUANTIDADE_VOLUMES,
// ESPECIE_VOLUMES, MARCA, PESO_BRUTO, PESO_LIQUIDO;
// INFORMACOES_COMPLEMENTARES, INFORMACOES_ADICIONAIS_FISCO; the authorised
// copy also CHAVE_ACESSO, CHAVE_BARRAS (the 44 digits), PROTOCOLO,
// NATUREZA_OPERACAO, INSCRICAO_ESTADUAL_EMIT, IEST_EMIT, CNPJ_EMIT,
// AMBIENTE, CANHOTO_TEXTO, NUMERO_CANHOTO, SERIE_CANHOTO. The duplicates:
// NDUP, DATA_VENCIMENTO, VDUP; the items: CODIGO_PRODUTO, DESCRICAO, NCM,
// CST_ICMS, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM,
// BASE_CALCULO_ICMS, VALOR_ICMS, VALOR_IPI, ALIQUOTA_ICMS, ALIQUOTA_IPI.
//
// Bands: "ppHeaderBand1" (page header, the logo "ppImage1"), the group's
// "ppGroupHeaderBand2" (the duplicates' sub-report) and
// "ppGroupFooterBand2", "ppDetailBand2" (the items' sub-report).
struct DanfeSources {
    report::RowSource* nfe = nullptr;
    report::RowSource* duplicates = nullptr;
    report::RowSource* items = nullptr;
};

void buildDanfe(report::Report& r, const DanfeSources& sources, AuxiliaryCopy copy);

// The rows of the DANFE of an NF-e's XML (nfeProc, or a bare NFe, layout
// 4.00), read by the schema's paths; its protocol from protNFe.
struct DanfeRows {
    std::unique_ptr<report::MemoryRowSource> nfe, duplicates, items;
    QString key;
    DanfeSources sources() const;
};
// edoc::Error when the XML holds no NF-e; a third party's CNPJ, when given,
// is printed as the document's holder.
DanfeRows readDanfe(const QString& xml, const QString& thirdPartyCnpj = {});

} // namespace edoc

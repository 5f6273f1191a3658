#pragma once

#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/rtl/DateTime.h"
#include "platform/xml/Document.h"

#include <QString>

#include <optional>

// The fiscal authority's replies (NF-e, CT-e and MDF-e web-service schemas)
// read into the reply records. Each parser walks the direct children of the
// document element in document order, by exact name; an element met twice
// counts the last time; an absent element leaves its field empty; every
// date-time goes through ConverteDataHoraXml; the record's XML gets the
// whole reply, one entry per line.
//
// A reply without a document element gives none, so that the caller keeps
// the record it had; text that is not well-formed XML raises
// xml::ParseError.

std::optional<TRetornoManager> LeRetornoStatusServico(const QString& texto);
std::optional<TRetornoManager> LeRetornoEnvioLote(const QString& texto);
std::optional<TRetornoManager> LeRetornoEventoCTe(const QString& texto);
// The general parser: situation queries, protocols, cancellation and closing events.
std::optional<TRetornoManager> LeRetornoSefaz(const QString& texto);
// `quantidade` entries, the documents of the batch; protNFe groups beyond
// them are dropped, entries without a group stay empty.
std::optional<TRetornoRecibo> LeRetornoConsultaRecibo(const QString& texto, int quantidade);
std::optional<TRetornoManager> LeRetornoEvento(const QString& texto);
std::optional<TRetornoManager> LeRetornoInutilizacao(const QString& texto);
std::optional<TRetornoManager> LeRetornoConsultaNFe(const QString& texto);

// The state letter of a status code: 1, 100, 138, 150 "A"; 3, 101, 135, 151
// "C"; 103, 104, 105, 204, 501 "P"; 110 "G"; 132 "E"; 656 "X"; any other "D".
QString ConverteCStatSituacao(int cStat);
// "2023-05-10T14:32:11-03:00" -> "10/05/2023 14:32:11" (the zone dropped).
QString ConverteDataHoraXml(const QString& valor);
// "yyyy-mm-ddThh:nn:ss" followed by the suffix (a time-zone offset or nothing).
QString FormataDataHoraXml(const QString& sufixo, rtl::TDateTime dataHora);
// The text between the first `abertura` ("<cStat", its ">" skipped) and the
// first `fechamento` ("</cStat"); empty when either is missing or out of order.
QString ExtraiConteudoTag(const QString& texto, const QString& abertura, const QString& fechamento);
// FUSO_HORARIO of the state in KORDA_MAT.ESTADO; empty when the state has no row.
QString RetornaFusoHorario(const QString& uf);
// The first docZip of the loteDistDFeInt group of a DF-e distribution reply
// (still base64 and compressed); empty when none.
QString ExtraiDocZipDistribuicao(const QString& texto);
// The first direct child of the document element of that name; none when
// absent (or no document element). `reservado` is not read.
xml::OwnedNode LocalizaNoXml(const QString& nome, const QString& texto, const QString& reservado);

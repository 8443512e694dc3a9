/*
 * Converts between the fixed-position bytes of the company record and CompanyDetails. Offsets here
 * count from 0, so byte 2 of the layout is bytes[1].
 */
#include "suite/company.h"

#include "library/core/prelude.h"

namespace suite {

CompanyDetails CompanyDetails::from(const library::CompanyRecord& record) {
    CompanyDetails details;
    if (!record.isSet()) return details;
    std::string bytes = record.bytes;
    // Padding a copy to full length keeps the indexing and substr(22) below within bounds for a
    // short record.
    bytes.resize(library::sysparam::RecordLength, ' ');
    if (bytes[1] != ' ') details.countryCode = std::string(1, bytes[1]);
    if (bytes[2] != ' ') details.jobCostingInstalled = std::string(1, bytes[2]);
    details.companyName = library::TrimRight(bytes.substr(22, CompanyNameWidth));
    return details;
}

void CompanyDetails::into(library::CompanyRecord& record) const {
    record.bytes.resize(library::sysparam::RecordLength, ' ');
    record.bytes[0] = library::sysparam::SetMark;
    record.bytes[1] = countryCode.empty() ? ' ' : countryCode[0];
    record.bytes[2] = jobCostingInstalled.empty() ? ' ' : jobCostingInstalled[0];
    // Cut, then padded to exactly 40 characters, so the replace leaves the record length
    // unchanged.
    std::string name = companyName.substr(0, CompanyNameWidth);
    name.resize(CompanyNameWidth, ' ');
    record.bytes.replace(22, CompanyNameWidth, name);
}

}  // namespace suite

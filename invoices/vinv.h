#pragma once
// VINV, the invoice posting program: vendor invoices, debit notes ("Debit and reduce
// payables") and credit notes ("Credit and increase payables") posted from the menu to the
// payables ledger, the vendor's purchase history and the general ledger; for the highest
// user level also documents to the payables ledger alone ("A/P ledger only").
//
// The operator picks a vendor, enters the document's header in one grid row (type, number,
// debit-note number, purchase order, date, comment, amount), distributes the amount over
// accounts, divisions and profit centres in a grid of two pages, checks the payment terms
// of an invoice, and confirms; invoiceposting.h posts it. At any header field page-down
// shows the vendor's ledger in place of the grid. After a posted invoice the program may
// hand over to job allocation (VJOB) with the invoice in the job tail.
//
// Files: invoiceposting.h (vinv::) gives the numbers.
#include "library/core/workstation.h"

namespace invoices {

// The program function (main module VINV0631).
void VINV0631(library::Workstation& ws);

}  // namespace invoices

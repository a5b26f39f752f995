// The routines of the address label and the menu that work on Form1.
#pragma once

// Shows the computer's own IPv4 address in Label3.
void ShowLocalAddress();

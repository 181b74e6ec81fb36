#pragma once

// "找不到編號" in the plain message box captioned with the application title: what a search
// of the employee or payroll form shows when it finds no row.
void showNotFoundMessage();

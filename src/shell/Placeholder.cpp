// replaced by the start-up routine

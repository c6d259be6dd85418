# Reads one line per pair of start-ups, "quorvel-ms quorvel-KiB floor-ms floor-KiB
# empty-ms empty-KiB", and prints each pair and the medians, the ratios taken within
# each pair. Used by bench/run.sh and bench/win32/run.sh.
function median(a, n,   i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j-1] > a[j]; j--) { t = a[j]; a[j] = a[j-1]; a[j-1] = t }
    return n % 2 ? a[(n+1)/2] : (a[n/2] + a[n/2+1]) / 2
}
{ n++; qt[n] = $1; qm[n] = $2; bt[n] = $3; bm[n] = $4; et[n] = $5; em[n] = $6
  rt[n] = $1 / $3; rm[n] = $2 / $4
  printf "  pair %2d: quorvel %6.1f ms %7d KiB   floor %6.1f ms %7d KiB   ratio t %.2f m %.2f   empty catalogue %6.1f ms %7d KiB\n",
         n, $1, $2, $3, $4, rt[n], rm[n], $5, $6 }
END {
    printf "median: quorvel %.1f ms %d KiB, floor %.1f ms %d KiB, quorvel with an empty catalogue %.1f ms %d KiB\n",
           median(qt, n), median(qm, n), median(bt, n), median(bm, n), median(et, n), median(em, n)
    printf "start-up ratio, time:   %.2f x the floor (median of %d pairs; target <= 1.10)\n", median(rt, n), n
    printf "start-up ratio, memory: %.2f x the floor (median of %d pairs; target <= 1.10)\n", median(rm, n), n
}
